import { describe, expect, it } from 'vitest'
import { clampCount, decode, generate } from './uuid'

// Deterministic random bytes for the shape checks.
const counter = () => {
  let n = 0
  return (bytes: Uint8Array) => bytes.map(() => n++ & 0xff)
}

describe('generating', () => {
  it.each([
    ['v4', /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/],
    ['v7', /^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/],
    ['ulid', /^[0-7][0-9A-HJKMNP-TV-Z]{25}$/],
  ] as const)('%s has its shape and is unique', (kind, shape) => {
    const ids = generate({ kind, count: 1000, upper: kind === 'ulid', hyphens: true })
    expect(ids).toHaveLength(1000)
    for (const id of ids) expect(id).toMatch(shape)
    expect(new Set(ids).size).toBe(1000)
  })

  it('writes case and hyphens as asked', () => {
    const [id] = generate({ kind: 'v4', count: 1, upper: true, hyphens: false }, counter())
    expect(id).toMatch(/^[0-9A-F]{32}$/)
    expect(decode(id)).toMatchObject({ ok: true, decoded: { version: 4, variant: 'rfc9562' } })
  })

  it('keeps the time and order of version 7 and ULIDs made in one millisecond', () => {
    const now = () => Date.UTC(2026, 11, 19, 12, 0, 0, 123)
    const v7s = generate({ kind: 'v7', count: 50, upper: false, hyphens: true }, undefined, now)
    expect([...v7s].sort()).toEqual(v7s)
    expect(decode(v7s[0])).toMatchObject({ decoded: { version: 7, time: now() } })
    const ulids = generate({ kind: 'ulid', count: 50, upper: true, hyphens: true }, undefined, now)
    expect([...ulids].sort()).toEqual(ulids)
    expect(decode(ulids[0])).toMatchObject({ decoded: { kind: 'ulid', time: now() } })
  })

  it.each([
    [0, 1],
    [-5, 1],
    [NaN, 1],
    [2.7, 2],
    [5000, 1000],
  ])('clamps a count of %d to %d', (count, clamped) => expect(clampCount(count)).toBe(clamped))
})

describe('decoding', () => {
  // The example UUIDs of RFC 9562's appendix A with the times they hold.
  it.each([
    ['C232AB00-9414-11EC-B3C8-9F6BDECED846', 1, Date.UTC(2022, 1, 22, 19, 22, 22)],
    ['1EC9414C-232A-6B00-B3C8-9F6BDECED846', 6, Date.UTC(2022, 1, 22, 19, 22, 22)],
    ['017F22E2-79B0-7CC3-98C4-DC0C0C07398F', 7, Date.UTC(2022, 1, 22, 19, 22, 22)],
  ])('%s is version %d of %d', (id, version, time) => {
    expect(decode(id)).toEqual({
      ok: true,
      decoded: { kind: 'uuid', canonical: id.toLowerCase(), version, variant: 'rfc9562', time },
    })
  })

  it.each([
    ['919108f7-52d1-4320-9bac-f847db4148a8', 4, 'rfc9562'],
    ['5df41881-3aed-3515-88a7-2f4a814cf09e', 3, 'rfc9562'],
    ['2ed6657d-e927-568b-95e1-2665a8aea6a2', 5, 'rfc9562'],
    ['{919108F7-52D1-4320-9BAC-F847DB4148A8}', 4, 'rfc9562'],
    ['urn:uuid:919108f752d143209bacf847db4148a8', 4, 'rfc9562'],
    ['00000000-0000-0000-0000-000000000001', 0, 'ncs'],
    ['00000000-0000-1000-c000-000000000000', 1, 'microsoft'],
  ])('%s: version %d, %s variant', (id, version, variant) => {
    expect(decode(id)).toMatchObject({ ok: true, decoded: { version, variant } })
  })

  it('knows the nil and max UUIDs and reads ULIDs', () => {
    expect(decode('00000000-0000-0000-0000-000000000000')).toMatchObject({ decoded: { special: 'nil' } })
    expect(decode('FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF')).toMatchObject({ decoded: { special: 'max' } })
    expect(decode('01ARZ3NDEKTSV4RRFFQ69G5FAV')).toEqual({
      ok: true,
      decoded: { kind: 'ulid', canonical: '01ARZ3NDEKTSV4RRFFQ69G5FAV', time: 1469922850259 },
    })
    expect(decode('01arz3ndektsv4rrffq69g5fav')).toMatchObject({ decoded: { canonical: '01ARZ3NDEKTSV4RRFFQ69G5FAV' } })
  })

  it.each([
    ['', 'uuid.error.empty'],
    ['919108f7-52d1-4320-9bac-f847db4148a', 'uuid.error.hyphens'],
    ['919108f752d143209bacf847db4148a', 'uuid.error.length'],
    ['919108f7-52d1-4320-9bac-f847db4148ag', 'uuid.error.chars'],
    ['9191-08f752d1-4320-9bac-f847db4148a8', 'uuid.error.hyphens'],
    ['01ARZ3NDEKTSV4RRFFQ69G5FAU', 'uuid.error.chars'],
    ['81ARZ3NDEKTSV4RRFFQ69G5FAV', 'uuid.error.ulid.overflow'],
  ])('refuses %j', (input, errorKey) => expect(decode(input)).toEqual({ ok: false, errorKey }))
})
