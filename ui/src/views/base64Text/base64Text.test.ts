import { describe, expect, it } from 'vitest'
import { LARGE_TEXT, convert, decodeText, encodeText, initialState, runDelay, switchAction } from './base64Text'
import { NOT_BASE64, TEXT_CASES } from './base64Text.cases'

const t = (key: string) => `<${key}>`

describe('base64 text conversion', () => {
  it.each(TEXT_CASES)('encodes %s as UTF-8 and decodes it back', (text, base64) => {
    expect(encodeText(text)).toBe(base64)
    expect(decodeText(base64, false)).toBe(text)
  })

  it('encodes texts far larger than one piece', () => {
    const text = 'ab€'.repeat(200_000)
    expect(decodeText(encodeText(text), false)).toBe(text)
  })

  it('ignores white space and turns invalid UTF-8 into U+FFFD', () => {
    expect(decodeText(' w6\n k=\t', false)).toBe('é')
    expect(decodeText('/w==', false)).toBe('\uFFFD')
  })

  it('strips a data URL prefix only when asked', () => {
    const input = 'data:text/plain;base64,w6k='
    expect(convert('decode', input, true, t)).toBe('é')
    expect(convert('decode', input, false, t)).toBe('<base64.dec.error>')
  })

  it('reports malformed base64 and clears the output for an empty input', () => {
    for (const input of NOT_BASE64) expect(convert('decode', input, true, t)).toBe('<base64.dec.error>')
    expect(convert('encode', '', true, t)).toBe('')
    expect(convert('decode', '', true, t)).toBe('')
  })

  it('moves the output into the input when the action changes', () => {
    const state = initialState()
    state.output = convert('encode', state.input, true, t)
    const next = switchAction(state, 'decode')
    expect(next).toEqual({ action: 'decode', input: state.output })
    expect(convert('decode', next.input, true, t)).toBe(state.input)
    expect(switchAction(state, 'encode')).toEqual({ action: 'encode', input: state.input })
  })
})

describe('timing', () => {
  it('waits for a pause only while a large text is being changed', () => {
    const large = 'x'.repeat(LARGE_TEXT + 1)
    expect(runDelay(undefined, large)).toBe(0)
    expect(runDelay('abc', 'abcd')).toBe(0)
    expect(runDelay(large, `${large}y`)).toBeGreaterThan(0)
    expect(runDelay(large, large)).toBe(0)
  })
})
