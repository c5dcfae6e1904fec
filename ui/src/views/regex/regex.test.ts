import { describe, expect, it } from 'vitest'
import { INITIAL_PATTERN, INITIAL_TEMPLATE, SAMPLE, expandTemplate, findMatches, matchTree, outputText, searchesWholeText } from './regex'

const spans = (text: string, pattern: string) =>
  findMatches(text, pattern).map((m) => [m.startLine, m.startColumn, m.endLine, m.endColumn, m.groups[0]])

describe('matching', () => {
  it('the initial state matches Android and the version on each of the eleven lines', () => {
    const matches = findMatches(SAMPLE, INITIAL_PATTERN)
    expect(matches).toHaveLength(11)
    expect(matches[0].groups).toEqual(['Android 4.0', 'Android', '4.0'])
    expect(outputText(matches, INITIAL_TEMPLATE).split('\n')).toEqual([
      'Android-4.0',
      'Android-4.1',
      'Android-4.4',
      'Android-5.0',
      'Android-6.0',
      'Android-7.0',
      'Android-8.0',
      'Android-9.0',
      'Android-10',
      'Android-11',
      'Android-12',
      '',
    ])
  })

  it.each([
    // Line by line unless the pattern can cross a line break.
    ['a\nb', 'a|b', false],
    ['a\nb', 'a\\nb', true],
    ['a\nb', 'a\\Wb', true],
    ['a\r\nb', 'a\\r', true],
    ['x', 'x\ny', true],
    ['x', '\\\\n', true], // the escape's text appears, so the whole text is searched
  ])('%j with %j searches the whole text: %s', (_text, pattern, whole) => {
    expect(searchesWholeText(pattern)).toBe(whole)
  })

  it.each([
    // Case is always ignored.
    [
      'Android android ANDROID',
      'android',
      [
        [1, 1, 1, 8, 'Android'],
        [1, 9, 1, 16, 'android'],
        [1, 17, 1, 24, 'ANDROID'],
      ],
    ],
    // ^ anchors at each line's start.
    [
      '1a\n2b\nc3',
      '^\\d',
      [
        [1, 1, 1, 2, '1'],
        [2, 1, 2, 2, '2'],
      ],
    ],
    // A pattern with \n runs across lines; ^ and $ still see line ends.
    ['ab\ncd', 'b\\nc', [[1, 2, 2, 2, 'b\nc']]],
    [
      'ab\ncd',
      '^c|b$\\n?',
      [
        [1, 2, 2, 1, 'b\n'],
        [2, 1, 2, 2, 'c'],
      ],
    ],
    // Empty matches: one per position, the end of the line included.
    [
      'ab',
      'x*',
      [
        [1, 1, 1, 1, ''],
        [1, 2, 1, 2, ''],
        [1, 3, 1, 3, ''],
      ],
    ],
    // Unicode mode: a surrogate pair is one character.
    [
      '😀a',
      '.',
      [
        [1, 1, 1, 3, '😀'],
        [1, 3, 1, 4, 'a'],
      ],
    ],
    // Nothing for an empty or broken pattern.
    ['abc', '', []],
    ['abc', '(', []],
    ['abc', 'a{2,1}', []],
  ])('%j with %j', (text, pattern, want) => {
    expect(spans(text, pattern)).toEqual(want)
  })

  it('stops at 999 matches', () => {
    expect(findMatches('a'.repeat(5000), 'a')).toHaveLength(999)
    expect(findMatches('a\n'.repeat(2000), '^')).toHaveLength(999)
  })
})

describe('template', () => {
  it.each([
    ['$1-$2\\n', ['A 1', 'A', '1'], 'A-1\n'],
    // Only the first of two $1 is replaced.
    ['$1 $1', ['x', 'y'], 'y $1'],
    // $10: $1 goes first, the digit 0 stays.
    ['$10', ['whole', 'g1'], 'g10'],
    // A group that took no part gives empty text; replacement patterns are not interpreted.
    ['[$1][$2]', ['ab', undefined, '$&'], '[][$&]'],
    ['$0$0', ['m'], 'm$0'],
  ])('expand(%j, %j) = %j', (template, groups, want) => {
    expect(expandTemplate(template, groups)).toBe(want)
  })
})

describe('match tree', () => {
  const matches = findMatches('Android 10\nandroid 4.4\nAndroid 12', '(android) (\\d+)(x)?')
  it('has a node per match and a child per captured value, empty for groups that took no part', () => {
    const tree = matchTree(matches, '')
    expect(tree.map((n) => n.title)).toEqual(['Android 10', 'android 4', 'Android 12'])
    expect(tree[0].children!.map((c) => c.title)).toEqual(['$0: Android 10', '$1: Android', '$2: 10', '$3: '])
    // A copy takes the value alone, without its group's name.
    expect(tree[0].children!.map((c) => c.value)).toEqual(['Android 10', 'Android', '10', ''])
  })
  it('filters by the whole match text, case-sensitive, matching at the start too', () => {
    expect(matchTree(matches, 'Andr').map((n) => n.title)).toEqual(['Android 10', 'Android 12'])
    expect(matchTree(matches, '12').map((n) => n.title)).toEqual(['Android 12'])
  })
})
