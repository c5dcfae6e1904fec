import { describe, expect, it } from 'vitest'
import { MAX_COLOURED_LINE, MAX_COLOURED_LINES, effectiveLanguage, eolOf, pieceEnds, pieceSize, withinLimits } from './text'

describe('effectiveLanguage', () => {
  const lines = (n: number, width = 1) => Array.from({ length: n }, () => 'x'.repeat(width)).join('\n')
  it.each([
    ['an ordinary document', '{\n  "a": 1\n}', 'json'],
    ['a line just below the colouring limit', 'x'.repeat(MAX_COLOURED_LINE - 1), 'json'],
    ['one line at the colouring limit', 'x'.repeat(MAX_COLOURED_LINE), 'plaintext'],
    ['a long line after short ones', `a\nb\n${'x'.repeat(MAX_COLOURED_LINE)}\nc`, 'plaintext'],
    ['exactly as many lines as are coloured', lines(MAX_COLOURED_LINES), 'json'],
    ['one line more than is coloured', lines(MAX_COLOURED_LINES + 1), 'plaintext'],
    ['CR LF lines counted once each', lines(MAX_COLOURED_LINES).replaceAll('\n', '\r\n'), 'json'],
  ])('%s', (_, text, language) => {
    expect(effectiveLanguage('json', text)).toBe(language)
  })
})

describe('eolOf', () => {
  it.each([
    ['one line', undefined],
    ['a\nb\r\nc', '\n'],
    ['a\r\nb\nc', '\r\n'],
    ['\nb', '\n'],
  ])('%j', (text, eol) => {
    expect(eolOf(text)).toBe(eol)
  })
})

describe('withinLimits', () => {
  /** A model stand-in over a text's lines. */
  const model = (text: string) => {
    const lines = text.split('\n')
    return { getValueLength: () => text.length, getLineCount: () => lines.length, getLineLength: (n: number) => lines[n - 1].length }
  }
  const long = 'x'.repeat(MAX_COLOURED_LINE)
  it.each([
    ['a short text', 'a\nb', 1, Infinity, true],
    ['a long line', `a\n${long}`, 1, Infinity, false],
    ['a long line outside the changed lines', `a\n${long}\nc`, 3, 3, true],
    ['a long line among the changed lines', `a\n${long}\nc`, 1, 2, false],
    ['too many lines, whatever was changed', '\n'.repeat(MAX_COLOURED_LINES), 1, 1, false],
  ])('%s', (_, text, first, last, within) => {
    expect(withinLimits(model(text), first, last)).toBe(within)
  })
})

describe('pieceEnds', () => {
  const cut = (text: string, size: number) => {
    const ends = pieceEnds(text, size)
    return ends.map((end, i) => text.slice(i ? ends[i - 1] : 0, end))
  }
  it.each([
    ['lines joined until a piece is full, cut after the next line feed', 'ab\ncd\nef\ngh', 4, ['ab\ncd\n', 'ef\ngh']],
    ['a CR LF pair stays whole', 'abc\r\nde\r\nf', 4, ['abc\r\n', 'de\r\n', 'f']],
    ['a line feed exactly at the size ends the piece there', 'abc\ndef', 4, ['abc\n', 'def']],
    ['a long line is never cut', 'x'.repeat(10) + '\ny', 3, ['x'.repeat(10) + '\n', 'y']],
    ['a text of one line is one piece', 'x'.repeat(10), 3, ['x'.repeat(10)]],
    ['a final line feed ends the last piece', 'ab\ncd\n', 3, ['ab\n', 'cd\n']],
    ['nothing for an empty text', '', 3, []],
  ])('%s', (_, text, size, pieces) => {
    expect(cut(text, size)).toEqual(pieces)
  })
  it.each([
    [2 * 1024 * 1024, 16],
    [20 * 1024 * 1024, 40],
  ])('cuts %i characters into %i pieces', (length, count) => {
    const text = 'line of text\n'.repeat(Math.ceil(length / 13))
    const ends = pieceEnds(text, pieceSize(text.length))
    expect(ends.length).toBeGreaterThanOrEqual(count)
    expect(ends.length).toBeLessThanOrEqual(count + 1)
    expect(ends.at(-1)).toBe(text.length)
  })
})
