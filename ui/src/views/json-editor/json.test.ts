import { describe, expect, it } from 'vitest'
import { SAMPLE, compress, escape, isJson, lineBreakOf, reindent, removeEscape } from './json'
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

describe('re-indenting large documents', () => {
  it('gives the sample back from its compressed form', () => {
    expect(reindent(compress(SAMPLE)!, '  ', lineBreakOf(SAMPLE))).toBe(SAMPLE.slice(0, -2))
  })

  it.each(REINDENT_CASES)('keeps empty containers, strings with delimiters, comments and literals as written: %j', (input, want) => {
    expect(reindent(input, '  ', '\n')).toBe(want)
  })

  it('indents with a tab when asked', () => {
    expect(reindent('[1,[2]]', '\t', '\n')).toBe('[\n\t1,\n\t[\n\t\t2\n\t]\n]')
  })

  // A compact document goes through the engine's writer; a trailing space sends the same
  // document through the scanner. Both must give the same text.
  it.each([
    ['nested and empty containers', '{"a":{},"b":[],"c":[{"d":[[]]},{}],"e":{"f":{"g":null}}}', '  ', '\n'],
    ['strings with delimiters, escapes and non-ASCII', '["x,{y}:\\"z","\\\\","ü€😀","\\u0001",""]', '    ', '\r\n'],
    ['numbers and literals', '[0,-1.5,1e+21,true,false,null]', '\t', '\n'],
    ['a bare array of objects', '[{"id":1,"tags":["a"]},{"id":2,"tags":[]}]', '  ', '\r\n'],
  ])('writer and scanner agree: %s', (_, compact, unit, eol) => {
    expect(JSON.stringify(JSON.parse(compact))).toBe(compact)
    expect(reindent(compact, unit, eol)).toBe(reindent(`${compact} `, unit, eol))
  })
})
