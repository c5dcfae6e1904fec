import { describe, expect, it } from 'vitest'
import { DIALECTS, INITIAL_OPTIONS, SAMPLE, beautify, compress } from './sql'
import { KEYWORDS } from './keywords'

describe('compress', () => {
  it.each([
    ['select  a,\n\tb\r\nfrom t', 'mysql', 'select a, b from t'],
    // Leading and trailing white space become one space each.
    ['\n  select 1  \n', 'sql', ' select 1 '],
    // Quoted strings and identifiers keep their white space.
    ['select \'a  b\', "x  y", `p  q`, [m  n] from t', 'sql', 'select \'a  b\', "x  y", `p  q`, [m  n] from t'],
    // Doubled quotes stay inside the string.
    ["select 'it''s   here'   from t", 'sql', "select 'it''s   here' from t"],
    // Backslash escapes only where the dialect has them.
    ["select 'a\\'  b'   x", 'mysql', "select 'a\\'  b' x"],
    ["select 'a\\'  ,  'b  c'", 'postgresql', "select 'a\\' , 'b  c'"],
    // A line comment keeps the line break that ends it.
    ['select a -- the  a\r\n   , b\nfrom t', 'sql', 'select a -- the  a\n, b from t'],
    ['select 1 # note\n  from t', 'mysql', 'select 1 # note\nfrom t'],
    ['select 1 /* a\n  b */  from t', 'sql', 'select 1 /* a\n  b */ from t'],
    ['select $$a   b$$,  $f$x  y$f$', 'postgresql', 'select $$a   b$$, $f$x  y$f$'],
    // An unterminated string is copied to the end.
    ["select 'open   string", 'sql', "select 'open   string"],
    ['a\u00a0\u3000b', 'sql', 'a b'],
  ])('compress(%j, %s)', (input, dialect, want) => {
    expect(compress(input, dialect)).toBe(want)
  })

  it('compressing the formatted sample gives one line that formats back the same', () => {
    const formatted = beautify(SAMPLE, INITIAL_OPTIONS)
    const one = compress(formatted, 'mysql')
    expect(one).not.toContain('\n')
    expect(beautify(one, INITIAL_OPTIONS)).toBe(formatted)
  })
})

describe('beautify', () => {
  it('formats every offered dialect, keyword case and alias alignment as asked', () => {
    for (const dialect of DIALECTS) {
      expect(() => beautify('select a as x, bb as y from t', { ...INITIAL_OPTIONS, dialect })).not.toThrow()
    }
    const upper = beautify(SAMPLE, INITIAL_OPTIONS)
    expect(upper).toContain('SELECT')
    expect(upper).toMatch(/avg\(column3\) +AS avg_column,\n {2}count\(\*\) +AS total_count/i)
    const lower = beautify(SAMPLE, { ...INITIAL_OPTIONS, upperCase: false })
    expect(lower).toContain('select')
    expect(lower).not.toContain('SELECT')
    const aligned = upper.split('\n').filter((l) => / AS /.test(l))
    expect(new Set(aligned.map((l) => l.indexOf(' AS '))).size).toBe(1)
  }, 30_000) // seventeen formatter set-ups take a while on a busy machine

  it('throws on SQL the formatter cannot parse', () => {
    expect(() => beautify('select (a from', INITIAL_OPTIONS)).toThrow()
  })

  it('offers the 365 keywords', () => {
    expect(KEYWORDS).toHaveLength(365)
    expect([KEYWORDS[0], KEYWORDS.at(-1)]).toEqual(['ABORT', 'ZONE'])
  })
})
