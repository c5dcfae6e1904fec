import { describe, expect, it } from 'vitest'
import { SAMPLE, compress, escape, format, isJson, reindent, removeEscape } from './json'
import { COMPRESS_CASES, ESCAPE_CASES, NOT_JSON, REINDENT_CASES, REMOVE_ESCAPE_CASES } from './json.cases'

describe('sample', () => {
  it('is 38 CR LF lines of valid JSON in the given member order', () => {
    expect(SAMPLE.split('\r\n')).toHaveLength(39) // 38 lines and the empty rest
    expect(SAMPLE.replaceAll('\r\n', '')).not.toContain('\n')
    expect(Object.keys(JSON.parse(SAMPLE))).toEqual(['user', 'products', 'order'])
  })
})

describe('escape passes', () => {
  it.each(ESCAPE_CASES)('escape(%j) = %j', (input, want) => {
    expect(escape(input)).toBe(want)
  })

  it.each(REMOVE_ESCAPE_CASES)('removeEscape(%j) = %j', (input, want) => {
    expect(removeEscape(input)).toBe(want)
  })

  it('Remove Escape undoes Escape when no quote stood behind a backslash', () => {
    for (const text of [SAMPLE, '{"path":"C:\\\\dir","n":"a\\nb"}', 'plain "quoted" text']) {
      expect(removeEscape(escape(text))).toBe(text)
    }
  })
})

describe('compress', () => {
  it.each(COMPRESS_CASES)('compress(%j) = %j', (input, want) => {
    expect(compress(input)).toBe(want)
  })

  it.each(NOT_JSON)('leaves %j alone (not JSON)', (input) => {
    expect(compress(input)).toBeUndefined()
  })

  it('the launcher path takes only non-empty JSON', () => {
    expect([isJson('{"a":1}'), isJson(''), isJson('hello'), isJson('[1,]')]).toEqual([true, false, false, false])
  })
})

describe('format', () => {
  const twoSpaces = (eol: string) => ({ tabSize: 2, insertSpaces: true, eol })

  it('gives the sample back from its compressed form, in the line break asked for', () => {
    expect(format(compress(SAMPLE)!, twoSpaces('\r\n'))).toBe(SAMPLE.slice(0, -2))
    expect(format(compress(SAMPLE)!, { tabSize: 4, insertSpaces: false, eol: '\n' })).toBe(JSON.stringify(JSON.parse(SAMPLE), null, '\t'))
  })

  it.each(REINDENT_CASES)('keeps empty containers, strings, comments and literals as the editor does: %j', (input, want) => {
    expect(format(input, twoSpaces('\n'))).toBe(want)
    expect(reindent(input, '  ', '\n')).toBe(want)
  })

  it('keeps comments where the editor keeps them, and empty containers', () => {
    const input = '{"a": 1, // one\n"b": [2 /* block */, {}], "c": {"d": [ ]}\n} // tail'
    expect(format(input, twoSpaces('\n'))).toBe(
      ['{', '  "a": 1, // one', '  "b": [', '    2 /* block */,', '    {}', '  ],', '  "c": {', '    "d": []', '  }', '} // tail'].join(
        '\n',
      ),
    )
  })

  // The editor's formatter asks for LF and writes the result in the document's line break:
  // asking for that line break at once must give the same text.
  it.each([
    ['one line', '{"a":[1,2],"b":{}}'],
    ['CR LF lines with comments', '{\r\n"a": 1, // one\r\n"b": /* two\r\nlines */ 2\r\n}'],
  ])("is the editor formatter's text in the document's line break: %s", (_, text) => {
    const viaLf = format(text, twoSpaces('\n')).replace(/\r?\n/g, '\r\n')
    expect(format(text, twoSpaces('\r\n'))).toBe(viaLf)
  })
})
