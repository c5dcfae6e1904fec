import { execFileSync } from 'node:child_process'
import { describe, expect, it } from 'vitest'
import { convert, decode, encode } from './htmlEntity'

// Python's standard library carries the HTML standard's table of named references and an
// implementation of its decoding rules: an independent reference for both.
function python(script: string, input: string): string {
  return execFileSync('python3', ['-c', script], { input, encoding: 'utf8', maxBuffer: 64 << 20 })
}

describe('encoding', () => {
  it.each([
    ['special', `<a href="x" title='y'>&</a> é`, '&lt;a href=&quot;x&quot; title=&apos;y&apos;&gt;&amp;&lt;/a&gt; é'],
    ['nonAscii', '<é ☃ 😀 ©>', '&lt;&eacute; &#9731; &#128512; &copy;&gt;'],
    ['nonAscii', 'plain ascii, punctuation: ok!\n', 'plain ascii, punctuation: ok!\n'],
    ['special', '', ''],
  ] as const)('%s %j', (scope, input, output) => expect(encode(input, scope)).toBe(output))

  it('round-trips through decoding', () => {
    const text = `x < y && "q" 'r' — 你好 😀 ﬀ`
    expect(decode(encode(text, 'special'))).toBe(text)
    expect(decode(encode(text, 'nonAscii'))).toBe(text)
  })
})

describe('decoding', () => {
  it('decodes every named reference of the standard as Python does', () => {
    const names = JSON.parse(python('import html.entities, json; print(json.dumps(html.entities.html5))', '')) as Record<string, string>
    expect(Object.keys(names).length).toBeGreaterThan(2200)
    for (const [name, value] of Object.entries(names)) {
      expect(decode(`&${name}`), name).toBe(value)
    }
  })

  it('follows the rules for numbers, unknown names and missing semicolons', () => {
    const cases = [
      '&#65;&#x42;&#X43;',
      '&#0;',
      '&#x80;&#x9F;',
      '&#xD800;',
      '&#x110000;',
      '&#99999999999;',
      '&amp &ampx &amp;x',
      '&notit; &notin; &noti',
      '&copy2 &COPY &Copy;',
      '&unknown; & &; &#; &#x;',
      '&lt&gt&quot&apos;',
      'a&b=c&d',
      '&AElig &aelig',
    ]
    const expected = JSON.parse(
      python('import html, json, sys; print(json.dumps([html.unescape(l) for l in json.load(sys.stdin)]))', JSON.stringify(cases)),
    ) as string[]
    expect(cases.map(decode)).toEqual(expected)
  })

  it('keeps a referenced noncharacter, as the standard does', () => {
    // Python's reference drops noncharacters and controls; HTML only calls them parse
    // errors and keeps the character.
    expect(decode('&#1114111;&#xFDD0;')).toBe('\u{10FFFF}\uFDD0')
  })

  it('converts in the chosen mode', () => {
    expect(convert('encode', '<', 'special')).toBe('&lt;')
    expect(convert('decode', '&lt;', 'special')).toBe('<')
  })
})
