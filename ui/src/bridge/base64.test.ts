import { describe, it, expect } from 'vitest'
import { stripDataUrl, base64ToBytes, bytesBase64 } from './base64'

describe('base64 helpers', () => {
  it.each([
    ['data:image/png;base64,iVBO', 'iVBO'],
    ['data:text/plain,a,b', 'a,b'],
    ['data:no-comma', 'data:no-comma'],
    ['aGVsbG8=', 'aGVsbG8='],
    ['', ''],
  ])('stripDataUrl(%j) = %j', (input, want) => {
    expect(stripDataUrl(input)).toBe(want)
  })

  it('decodes standard base64 and data URLs into byte values', () => {
    expect(base64ToBytes('AP8QaGVsbG8=')).toEqual([0, 255, 16, 104, 101, 108, 108, 111])
    expect(base64ToBytes('data:application/octet-stream;base64,AP8=')).toEqual([0, 255])
    expect(base64ToBytes('')).toEqual([])
  })

  it('throws on text that is not base64', () => {
    expect(() => base64ToBytes('not base64!')).toThrow()
  })

  // The text WriteBytes takes: what the page's decoder accepts, padded, white space gone.
  it.each([
    ['AP8QaGVsbG8=', 'AP8QaGVsbG8='],
    ['AP8QaGVsbG8', 'AP8QaGVsbG8='],
    ['AP8=', 'AP8='],
    ['AP', 'AP=='],
    ['data:image/png;base64,AP8 Q\naGVs\r\nbG8=', 'AP8QaGVsbG8='],
    ['', ''],
  ])('bytesBase64(%j) = %j', (input, want) => {
    expect(bytesBase64(input)).toBe(want)
    expect(atob(want)).toBe(atob(input.replace(/^data:[^,]*,/, '')))
  })

  it.each(['A', 'AP8Q=', 'AP=8', 'AP8?', 'AP8===', 'é'])('bytesBase64 refuses %j as the decoder does', (input) => {
    expect(() => atob(input)).toThrow()
    expect(() => bytesBase64(input)).toThrow()
  })
})
