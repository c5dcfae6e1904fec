import { describe, expect, it } from 'vitest'
import { ALGORITHMS, initialSettings, optionsOf, percent, rowsText, shownFor } from './hash'

describe('hash page rules', () => {
  it('asks for the chosen algorithms in the page order, keyed only with HMAC on', () => {
    const settings = { ...initialSettings(), algorithms: ['CRC-32', 'MD5'], key: 'k' }
    expect(optionsOf(settings)).toEqual({ algorithms: ['MD5', 'CRC-32'], key: '', hmac: false, keyEncoding: 'text', format: 'hex' })
    expect(optionsOf({ ...settings, hmac: true, keyEncoding: 'hex', format: 'base64' })).toMatchObject({
      key: 'k',
      keyEncoding: 'hex',
      format: 'base64',
    })
    expect(optionsOf(initialSettings()).algorithms).toEqual([...ALGORITHMS])
  })

  it('shows rows or the failure', () => {
    expect(shownFor({ digests: [{ algorithm: 'MD5', value: 'ab' }], error: '', detail: '' })).toEqual({
      ok: true,
      rows: [{ algorithm: 'MD5', value: 'ab' }],
    })
    expect(shownFor({ digests: [], error: 'notRegular', detail: '/dev/zero' })).toEqual({
      ok: false,
      messageKey: 'hash.error.notRegular',
      detail: '/dev/zero',
    })
    expect(
      rowsText([
        { algorithm: 'MD5', value: 'ab' },
        { algorithm: 'CRC-32', value: 'cd' },
      ]),
    ).toBe('MD5  ab\nCRC-32  cd')
  })

  it.each([
    [{ done: 0, total: 0, running: true }, 0],
    [{ done: 1, total: 3, running: true }, 33],
    [{ done: 3, total: 3, running: false }, 100],
  ])('reads progress %j as %d%%', (progress, value) => expect(percent(progress)).toBe(value))
})
