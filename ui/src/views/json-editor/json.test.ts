import { describe, expect, it } from 'vitest'
import { SAMPLE, compress, escape, isJson, lineBreakOf, reindent, removeEscape } from './json'

describe('sample', () => {
  it('is 38 CR LF lines of valid JSON in the given member order', () => {
    expect(SAMPLE.split('\r\n')).toHaveLength(39) // 38 lines and the empty rest
    expect(SAMPLE.replaceAll('\r\n', '')).not.toContain('\n')
    expect(Object.keys(JSON.parse(SAMPLE))).toEqual(['user', 'products', 'order'])
  })
})

describe('escape passes', () => {
  it.each([
    ['{"a":"b"}', '{\\"a\\":\\"b\\"}'],
    // A quote already behind one backslash ends up behind three.
    ['say \\"hi\\"', 'say \\\\\\"hi\\\\\\"'],
    // Backslashes that do not stand before a quote stay.
    ['"line\\nbreak"', '\\"line\\nbreak\\"'],
    ['', ''],
  ])('escape(%j) = %j', (input, want) => {
    expect(escape(input)).toBe(want)
  })

  it.each([
    ['{\\"a\\":\\"b\\"}', '{"a":"b"}'],
    ['say \\\\\\"hi\\\\\\"', 'say \\"hi\\"'],
    ['no quotes \\n', 'no quotes \\n'],
  ])('removeEscape(%j) = %j', (input, want) => {
    expect(removeEscape(input)).toBe(want)
  })

  it('Remove Escape undoes Escape when no quote stood behind a backslash', () => {
    for (const text of [SAMPLE, '{"path":"C:\\\\dir","n":"a\\nb"}', 'plain "quoted" text']) {
      expect(removeEscape(escape(text))).toBe(text)
    }
  })
})

describe('compress', () => {
  it.each([
    ['{ "a" : 1.0 , "b" : [ 1e2 , true ] }', '{"a":1,"b":[100,true]}'],
    ['9007199254740993', '9007199254740992'],
    // A repeated member keeps its first place and its last value.
    ['{"a":1,"b":2,"a":3}', '{"a":3,"b":2}'],
    // Canonical array-index names come first, in numeric order.
    ['{"b":1,"10":2,"2":3,"01":4,"4294967295":5}', '{"2":3,"10":2,"b":1,"01":4,"4294967295":5}'],
    ['"\\u0041\\u00e9中"', '"Aé中"'],
    ['"\\u0001\\b\\f\\n\\r\\t\\/"', '"\\u0001\\b\\f\\n\\r\\t/"'],
    ['"\\ud800"', '"\\ud800"'],
  ])('compress(%j) = %j', (input, want) => {
    expect(compress(input)).toBe(want)
  })

  it.each(['{"a":1,}', '// c\n{}', '', '{'])('leaves %j alone (not JSON)', (input) => {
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

  it('keeps empty containers, strings with delimiters and comments', () => {
    const input = '{"a":{},"b":[ ],"s":"x,{y}:\\"z","c":[1,/* two */2], // end\n"d":null}'
    expect(reindent(input, '  ', '\n')).toBe(
      [
        '{',
        '  "a": {},',
        '  "b": [],',
        '  "s": "x,{y}:\\"z",',
        '  "c": [',
        '    1,',
        '    /* two */ 2',
        '  ],',
        '  // end',
        '  "d": null',
        '}',
      ].join('\n'),
    )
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

  it('leaves text the writer would change to the scanner', () => {
    // Numbers and escapes as written, a repeated member kept twice, index-like names in place.
    expect(reindent('{"b":1.0,"a":"\\u0041","b":2,"10":0}', '  ', '\n')).toBe(
      '{\n  "b": 1.0,\n  "a": "\\u0041",\n  "b": 2,\n  "10": 0\n}',
    )
  })
})
