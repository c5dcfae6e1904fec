import { describe, expect, it } from 'vitest'
import { contrast, ratioText, readColor } from './color'

describe('reading a colour', () => {
  it.each([
    ['#abc', '#aabbcc', 'rgb(170, 187, 204)', 'hsl(210, 25%, 73%)', 'hwb(210 67% 20%)', 'device-cmyk(17% 8% 0% 20%)'],
    [
      '#AABBCC80',
      '#aabbcc80',
      'rgba(170, 187, 204, 0.5)',
      'hsla(210, 25%, 73%, 0.5)',
      'hwb(210 67% 20% / 0.5)',
      'device-cmyk(17% 8% 0% 20% / 0.5)',
    ],
    ['rgb(255 0 0)', '#ff0000', 'rgb(255, 0, 0)', 'hsl(0, 100%, 50%)', 'hwb(0 0% 0%)', 'device-cmyk(0% 100% 100% 0%)'],
    ['hsl(120deg 100% 25%)', '#008000', 'rgb(0, 128, 0)', 'hsl(120, 100%, 25%)', 'hwb(120 0% 50%)', 'device-cmyk(100% 0% 100% 50%)'],
    ['hwb(240 0% 0%)', '#0000ff', 'rgb(0, 0, 255)', 'hsl(240, 100%, 50%)', 'hwb(240 0% 0%)', 'device-cmyk(100% 100% 0% 0%)'],
    ['RebeccaPurple', '#663399', 'rgb(102, 51, 153)', 'hsl(270, 50%, 40%)', 'hwb(270 20% 40%)', 'device-cmyk(33% 67% 0% 40%)'],
    ['fff', '#ffffff', 'rgb(255, 255, 255)', 'hsl(0, 0%, 100%)', 'hwb(0 100% 0%)', 'device-cmyk(0% 0% 0% 0%)'],
  ])('%s', (input, hex, rgb, hsl, hwb, cmyk) => {
    const result = readColor(input)
    expect(result.ok && result.reading.formats).toEqual({ hex, rgb, hsl, hwb, cmyk })
  })

  it('names the colour, exactly or the nearest one', () => {
    expect(readColor('#663399')).toMatchObject({ reading: { name: 'rebeccapurple', exactName: true } })
    expect(readColor('#fe0000')).toMatchObject({ reading: { name: 'red', exactName: false } })
  })

  it.each([
    ['', 'color.empty'],
    ['   ', 'color.empty'],
    ['#12', 'color.invalid'],
    ['#12345', 'color.invalid'],
    ['rgb(1, 2)', 'color.invalid'],
    ['notacolour', 'color.invalid'],
  ])('refuses %j', (input, errorKey) => expect(readColor(input)).toEqual({ ok: false, errorKey }))
})

describe('contrast', () => {
  it('gives the WCAG figures and marks', () => {
    expect(contrast('#000', '#fff')).toEqual({ ratio: 21, aaNormal: true, aaLarge: true, aaaNormal: true, aaaLarge: true })
    expect(contrast('#fff', '#fff')?.ratio).toBe(1)
    // #777 on white is the classic just-below-AA grey: 4.478:1, shown truncated so that a
    // figure never reads as passing when the exact ratio does not.
    expect(contrast('#777777', '#ffffff')).toEqual({ ratio: 4.47, aaNormal: false, aaLarge: true, aaaNormal: false, aaaLarge: false })
    expect(contrast('#767676', '#ffffff')).toMatchObject({ aaNormal: true, aaaNormal: false })
  })

  it('composes a translucent text colour over the background', () => {
    expect(contrast('rgba(0, 0, 0, 0.5)', '#fff')?.ratio).toBe(contrast('#808080', '#fff')?.ratio)
  })

  it('is undefined for an unreadable colour and formats ratios', () => {
    expect(contrast('nope', '#fff')).toBeUndefined()
    expect(ratioText(21)).toBe('21:1')
    expect(ratioText(4.47)).toBe('4.47:1')
  })
})
