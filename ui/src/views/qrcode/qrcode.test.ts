import { afterEach, describe, expect, it, vi } from 'vitest'
import QRCode from 'easyqrcodejs'
import { LIMITS, Regenerator, generatorOptions, initialOptions, tooLongContent, tooLongLimit, clearMargin, type Level } from './qrcode'
import en from './locales/en-US'

const t = (key: string) => (en as Record<string, string>)[key] ?? key

// The generator's own refusal for a text at a level (it refuses before drawing).
function refusal(text: string, level: Level): string {
  const box = document.createElement('div')
  try {
    new QRCode(
      box,
      generatorOptions(text, { ...initialOptions(), level }, () => {}),
    )
  } catch (e) {
    return (e as Error).message
  }
  return ''
}

describe('content too long', () => {
  it.each(Object.entries(LIMITS) as [Level, number][])('level %s refuses one byte over %i', (level, limit) => {
    const message = refusal('a'.repeat(limit + 1), level)
    expect(tooLongLimit(message)).toBe(String(limit))
  })

  it('reads both forms of the refusal and ignores other errors', () => {
    expect(tooLongLimit('Too long data. the CorrectLevel.L limit length is 2953')).toBe('2953')
    expect(tooLongLimit('code length overflow. (23656>23648)')).toBe('23648')
    expect(tooLongLimit('Cannot read properties of null')).toBeUndefined()
  })

  it('names the level and the limit in the dialog', () => {
    expect(tooLongContent(t, 'H', '1273')).toBe(
      'Content is too long, QR code cannot be generated, error correction level H Limit length to 1273',
    )
  })
})

describe('generator options', () => {
  it('passes the page options with the opacity as a fraction', () => {
    const o = { ...initialOptions(), backgroundOpacity: 40, level: 'Q' as Level }
    const options = generatorOptions('x', o, () => {})
    expect(options).toMatchObject({
      width: 1024,
      height: 1024,
      quietZone: 10,
      quietZoneColor: 'rgba(0,0,0,0)',
      backgroundImageAlpha: 0.4,
      correctLevel: QRCode.CorrectLevel.Q,
      logo: undefined,
      backgroundImage: undefined,
      logoBackgroundTransparent: false,
      autoColor: true,
    })
    expect(generatorOptions('x', { ...o, level: 'L' }, () => {}).correctLevel).toBe(QRCode.CorrectLevel.L)
    expect(generatorOptions('x', { ...o, level: 'M' }, () => {}).correctLevel).toBe(QRCode.CorrectLevel.M)
    expect(generatorOptions('x', { ...o, level: 'H' }, () => {}).correctLevel).toBe(QRCode.CorrectLevel.H)
  })
})

describe('regeneration timing', () => {
  afterEach(() => vi.useRealTimers())

  it('waits for a pause in typing, and runs option changes at once', () => {
    vi.useFakeTimers()
    const generate = vi.fn()
    const r = new Regenerator(generate)
    r.textChanged()
    vi.advanceTimersByTime(150)
    r.textChanged()
    vi.advanceTimersByTime(150)
    expect(generate).not.toHaveBeenCalled()
    vi.advanceTimersByTime(50)
    expect(generate).toHaveBeenCalledTimes(1)
    r.textChanged()
    r.now() // an option change replaces the pending text run
    vi.advanceTimersByTime(500)
    expect(generate).toHaveBeenCalledTimes(2)
    r.dispose()
  })
})

describe('clearMargin', () => {
  it('clears four strips that cover the margin exactly once and nothing inside it', () => {
    const cleared = new Set<string>()
    let overlap = 0
    const context = {
      clearRect: (x: number, y: number, w: number, h: number) => {
        for (let i = x; i < x + w; i++)
          for (let j = y; j < y + h; j++) {
            const key = `${i},${j}`
            if (cleared.has(key)) overlap++
            cleared.add(key)
          }
      },
    }
    clearMargin(context, 30, 24, 3)
    expect(overlap).toBe(0)
    for (let i = 0; i < 30; i++)
      for (let j = 0; j < 24; j++) {
        const inMargin = i < 3 || j < 3 || i >= 27 || j >= 21
        expect(cleared.has(`${i},${j}`), `${i},${j}`).toBe(inMargin)
      }
    cleared.clear()
    clearMargin(context, 30, 24, 0)
    expect(cleared.size).toBe(0)
  })
})
