import { describe, expect, it } from 'vitest'
import { TOAST_CHARS, toastText } from './toast'

describe('toastText', () => {
  it.each([
    ['Copy success', 'Copy success'],
    [
      'Compression failed：Parse error at line 1\nUnexpected EOF token\n\nA ASTERISK token based on:',
      'Compression failed：Parse error at line 1',
    ],
    ['\r\n  \nsecond line first\r\nthird', 'second line first'],
    ['', ''],
  ])('%j → %j', (text, shown) => {
    expect(toastText(text)).toBe(shown)
  })

  it('cuts a long line at the bound, never inside a character', () => {
    const shown = toastText(`${'😀'.repeat(TOAST_CHARS)}x`)
    expect(Array.from(shown)).toHaveLength(TOAST_CHARS)
    expect(shown.endsWith('😀…')).toBe(true)
    expect(toastText('a'.repeat(TOAST_CHARS))).toBe('a'.repeat(TOAST_CHARS))
  })
})
