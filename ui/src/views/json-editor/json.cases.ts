// Inputs and results of the JSON editor's rules, shared by the page's unit tests and the
// command line's tests (which run the same rules through the executable).

/** [input, escape(input)] */
export const ESCAPE_CASES: [string, string][] = [
  ['{"a":"b"}', '{\\"a\\":\\"b\\"}'],
  // A quote already behind one backslash ends up behind three.
  ['say \\"hi\\"', 'say \\\\\\"hi\\\\\\"'],
  // Backslashes that do not stand before a quote stay.
  ['"line\\nbreak"', '\\"line\\nbreak\\"'],
  ['', ''],
]

/** [input, removeEscape(input)] */
export const REMOVE_ESCAPE_CASES: [string, string][] = [
  ['{\\"a\\":\\"b\\"}', '{"a":"b"}'],
  ['say \\\\\\"hi\\\\\\"', 'say \\"hi\\"'],
  ['no quotes \\n', 'no quotes \\n'],
]

/** [input, compress(input)] */
export const COMPRESS_CASES: [string, string][] = [
  ['{ "a" : 1.0 , "b" : [ 1e2 , true ] }', '{"a":1,"b":[100,true]}'],
  ['9007199254740993', '9007199254740992'],
  // A repeated member keeps its first place and its last value.
  ['{"a":1,"b":2,"a":3}', '{"a":3,"b":2}'],
  // Canonical array-index names come first, in numeric order.
  ['{"b":1,"10":2,"2":3,"01":4,"4294967295":5}', '{"2":3,"10":2,"b":1,"01":4,"4294967295":5}'],
  ['"\\u0041\\u00e9中"', '"Aé中"'],
  ['"\\u0001\\b\\f\\n\\r\\t\\/"', '"\\u0001\\b\\f\\n\\r\\t/"'],
  ['"\\ud800"', '"\\ud800"'],
]

/** Texts that compress leaves alone. */
export const NOT_JSON = ['{"a":1,}', '// c\n{}', '', '{']

/** [input, the editor's JSON formatting of input with two spaces and LF] */
export const REINDENT_CASES: [string, string][] = [
  [
    '{"a":{},"b":[ ],"s":"x,{y}:\\"z","c":[1,/* two */2], // end\n"d":null}',
    [
      '{',
      '  "a": {},',
      '  "b": [],',
      '  "s": "x,{y}:\\"z",',
      '  "c": [',
      '    1, /* two */',
      '    2',
      '  ], // end',
      '  "d": null',
      '}',
    ].join('\n'),
  ],
  // Numbers and escapes as written, a repeated member kept twice, index-like names in place.
  ['{"b":1.0,"a":"\\u0041","b":2,"10":0}', '{\n  "b": 1.0,\n  "a": "\\u0041",\n  "b": 2,\n  "10": 0\n}'],
]
