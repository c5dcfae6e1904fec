import { describe, expect, it } from 'vitest'
import { convert, outputText, switchMode } from './urlCoder'
import en from './locales/en-US'

const t = (key: string) => (en as Record<string, string>)[key] ?? key
const run = (mode: 'encode' | 'decode', input: string) => outputText(convert(mode, input), t)

describe('URL encoding', () => {
  it.each([
    ['a b&c=d/é', 'a%20b%26c%3Dd%2F%C3%A9'],
    ["-_.!~*'()", "-_.!~*'()"],
    ['AZaz09', 'AZaz09'],
    ['+ #?%', '%2B%20%23%3F%25'],
    ['你', '%E4%BD%A0'],
    ['😀', '%F0%9F%98%80'],
    ['', ''],
  ])('encodes %j as %j', (input, output) => expect(run('encode', input)).toBe(output))

  it('fails on an unpaired surrogate', () => {
    expect(run('encode', 'a\uD800b')).toBe('Encoding failed')
    expect(run('encode', '\uDC00')).toBe('Encoding failed')
  })
})

describe('URL decoding', () => {
  it.each([
    ['%E4%BD%A0', '你'],
    ['a+b', 'a+b'],
    ['%2F%3f%3D', '/?='],
    ['%e4%bd%a0', '你'],
    ['%F0%9F%98%80', '😀'],
    ['plain text', 'plain text'],
  ])('decodes %j as %j', (input, output) => expect(run('decode', input)).toBe(output))

  it.each([
    ['%E4%BD', 'incomplete sequence'],
    ['%zz', 'not hexadecimal'],
    ['%', 'lone percent'],
    ['a%4', 'one digit'],
    ['%C0%AF', 'overlong form of /'],
    ['%E0%80%AF', 'overlong three-byte form'],
    ['%ED%A0%80', 'surrogate'],
    ['%F4%90%80%80', 'above U+10FFFF'],
    ['%80', 'lone continuation byte'],
    ['%E4%BDx', 'sequence broken by a plain character'],
  ])('fails on %j (%s)', (input) => expect(run('decode', input)).toBe('Decoding failed'))
})

describe('mode switch', () => {
  it('moves the output into the input and converts it back', () => {
    const typed = 'a b&c'
    const encoded = run('encode', typed)
    const next = switchMode('decode', encoded)
    expect(next.input).toBe('a%20b%26c')
    expect(run(next.mode, next.input)).toBe(typed)
  })

  it('carries a failure message over as text and converts it', () => {
    const next = switchMode('encode', run('decode', '%zz'))
    expect(next.input).toBe('Decoding failed')
    expect(run(next.mode, next.input)).toBe('Decoding%20failed')
  })
})
