// Rules of the UUID / ULID page: generating UUIDs of version 4 or 7 and ULIDs, and
// reading one back: its version, its variant and, for the time-based kinds, the moment
// it holds. Generation comes from the uuid and ulid libraries; the random bytes come
// from the caller (the platform's cryptographic source by default) so that a test or a
// headless run can supply its own.
import { v4, v7 } from 'uuid'
import { decodeTime, monotonicFactory } from 'ulid'
import dayjs from 'dayjs'

export type Kind = 'v4' | 'v7' | 'ulid'
export const MAX_COUNT = 1000

export interface GenerateOptions {
  kind: Kind
  count: number
  upper: boolean
  hyphens: boolean
}

export type RandomSource = (bytes: Uint8Array) => Uint8Array

export const cryptoRandom: RandomSource = (bytes) => globalThis.crypto.getRandomValues(bytes)

/** The count clamped to 1..1000 (a wrong entry counts as 1). */
export function clampCount(count: number): number {
  if (!Number.isFinite(count)) return 1
  return Math.min(MAX_COUNT, Math.max(1, Math.trunc(count)))
}

/**
 * Makes `count` identifiers. Version 7 UUIDs and ULIDs made in one call sort in the
 * order they were made, even within one millisecond (the libraries' monotonic counters).
 */
export function generate(options: GenerateOptions, random: RandomSource = cryptoRandom, now: () => number = Date.now): string[] {
  const count = clampCount(options.count)
  const out: string[] = []
  if (options.kind === 'ulid') {
    const next = monotonicFactory(() => random(new Uint8Array(1))[0] / 256)
    for (let i = 0; i < count; i++) out.push(next(now()))
  } else if (options.kind === 'v4') {
    for (let i = 0; i < count; i++) out.push(v4({ random: random(new Uint8Array(16)) }))
  } else {
    // The counter after the time starts at a random value below 2^31 and counts up, so
    // identifiers of one millisecond sort in the order they were made.
    const start = random(new Uint8Array(4))
    let seq = ((start[0] << 24) | (start[1] << 16) | (start[2] << 8) | start[3]) >>> 1
    for (let i = 0; i < count; i++) out.push(v7({ random: random(new Uint8Array(16)), msecs: now(), seq: seq++ }))
  }
  return out.map((id) => shape(id, options))
}

// ULIDs are written in upper case, as their definition has them; case and hyphens are
// choices for UUIDs.
function shape(id: string, options: GenerateOptions): string {
  if (options.kind === 'ulid') return id.toUpperCase()
  const text = options.hyphens ? id : id.replaceAll('-', '')
  return options.upper ? text.toUpperCase() : text.toLowerCase()
}

export type Variant = 'ncs' | 'rfc9562' | 'microsoft' | 'future'

export interface Decoded {
  kind: 'uuid' | 'ulid'
  /** The canonical form (lower-case hyphenated UUID, upper-case ULID). */
  canonical: string
  /** The version nibble of a UUID (0 for the nil UUID, 15 for the max UUID). */
  version?: number
  variant?: Variant
  /** Milliseconds since 1970 held by versions 1, 6 and 7 and by ULIDs. */
  time?: number
  /** Nil (all zeros) or max (all ones) UUID. */
  special?: 'nil' | 'max'
}

export type DecodeResult = { ok: true; decoded: Decoded } | { ok: false; errorKey: DecodeError }
export type DecodeError = 'uuid.error.empty' | 'uuid.error.length' | 'uuid.error.chars' | 'uuid.error.ulid.overflow' | 'uuid.error.hyphens'

const CROCKFORD = '0123456789ABCDEFGHJKMNPQRSTVWXYZ'
/** 100-nanosecond intervals from 1582-10-15 (the Gregorian reform) to 1970-01-01. */
const GREGORIAN_OFFSET = 122192928000000000n

/** Reads a UUID (hyphenated or not, in braces or as a "urn:uuid:" name) or a ULID. */
export function decode(input: string): DecodeResult {
  let text = input.trim()
  if (!text) return { ok: false, errorKey: 'uuid.error.empty' }
  if (/^urn:uuid:/i.test(text)) text = text.slice(9)
  if (text.startsWith('{') && text.endsWith('}')) text = text.slice(1, -1)
  if (text.length === 26 && !text.includes('-')) return decodeUlid(text)
  const hex = text.replaceAll('-', '')
  if (text.includes('-') && !/^[^-]{8}-[^-]{4}-[^-]{4}-[^-]{4}-[^-]{12}$/.test(text)) return { ok: false, errorKey: 'uuid.error.hyphens' }
  if (hex.length !== 32) return { ok: false, errorKey: 'uuid.error.length' }
  if (!/^[0-9a-f]{32}$/i.test(hex)) return { ok: false, errorKey: 'uuid.error.chars' }
  const lower = hex.toLowerCase()
  const canonical = `${lower.slice(0, 8)}-${lower.slice(8, 12)}-${lower.slice(12, 16)}-${lower.slice(16, 20)}-${lower.slice(20)}`
  if (/^0{32}$/.test(lower)) return { ok: true, decoded: { kind: 'uuid', canonical, version: 0, special: 'nil' } }
  if (/^f{32}$/.test(lower)) return { ok: true, decoded: { kind: 'uuid', canonical, version: 15, special: 'max' } }
  const version = parseInt(lower[12], 16)
  const variant = variantOf(parseInt(lower[16], 16))
  const decoded: Decoded = { kind: 'uuid', canonical, version, variant }
  if (variant === 'rfc9562') {
    const time = timeOf(version, lower)
    if (time !== undefined) decoded.time = time
  }
  return { ok: true, decoded }
}

function variantOf(nibble: number): Variant {
  if ((nibble & 0x8) === 0) return 'ncs'
  if ((nibble & 0xc) === 0x8) return 'rfc9562'
  if ((nibble & 0xe) === 0xc) return 'microsoft'
  return 'future'
}

function timeOf(version: number, hex: string): number | undefined {
  if (version === 7) return parseInt(hex.slice(0, 12), 16)
  if (version !== 1 && version !== 6) return undefined
  // Version 1 stores the 60-bit count low part first; version 6 high part first.
  const ticks =
    version === 1
      ? (BigInt(`0x${hex.slice(13, 16)}`) << 48n) | (BigInt(`0x${hex.slice(8, 12)}`) << 32n) | BigInt(`0x${hex.slice(0, 8)}`)
      : (BigInt(`0x${hex.slice(0, 12)}`) << 12n) | BigInt(`0x${hex.slice(13, 16)}`)
  return Number((ticks - GREGORIAN_OFFSET) / 10000n)
}

function decodeUlid(text: string): DecodeResult {
  const upper = text.toUpperCase()
  // Crockford's alphabet reads I and L as 1 and O as 0; U is not a digit.
  const normal = upper.replace(/[IL]/g, '1').replace(/O/g, '0')
  if ([...normal].some((c) => !CROCKFORD.includes(c))) return { ok: false, errorKey: 'uuid.error.chars' }
  // 26 digits hold 130 bits; a ULID has 128, so the first digit is at most 7.
  if (normal[0] > '7') return { ok: false, errorKey: 'uuid.error.ulid.overflow' }
  return { ok: true, decoded: { kind: 'ulid', canonical: normal, time: decodeTime(normal) } }
}

/** A moment as the page shows it: local time with milliseconds. */
export function formatTime(ms: number): string {
  return dayjs(ms).format('YYYY-MM-DD HH:mm:ss.SSS')
}
