// Rules of the Hash & Checksum page that live on the page side: which algorithms there
// are, how a reply becomes the rows shown, and how progress reads. The digests
// themselves are computed by the back end (bridge/hash.ts), for texts and for files.
import type { HashOptions, HashProgress, HashResult } from '@/bridge/hash'

/** The algorithms in the order the back end lists them. */
export const ALGORITHMS = [
  'MD5',
  'SHA-1',
  'SHA-224',
  'SHA-256',
  'SHA-384',
  'SHA-512',
  'SHA3-256',
  'SHA3-512',
  'BLAKE2b-512',
  'CRC-32',
] as const

export type Format = 'hex' | 'HEX' | 'base64'
export type KeyEncoding = 'text' | 'hex'

export interface HashSettings {
  algorithms: string[]
  hmac: boolean
  key: string
  keyEncoding: KeyEncoding
  format: Format
}

export function initialSettings(): HashSettings {
  return { algorithms: [...ALGORITHMS], hmac: false, key: '', keyEncoding: 'text', format: 'hex' }
}

/** The options sent to the back end; HMAC only when it is on (an empty key is a key too). */
export function optionsOf(settings: HashSettings): HashOptions {
  return {
    algorithms: ALGORITHMS.filter((a) => settings.algorithms.includes(a)),
    key: settings.hmac ? settings.key : '',
    hmac: settings.hmac,
    keyEncoding: settings.keyEncoding,
    format: settings.format,
  }
}

export interface Row {
  algorithm: string
  value: string
}

export type Shown = { ok: true; rows: Row[] } | { ok: false; messageKey: string; detail: string }

/** What the page shows for a reply: a row per digest, or the failure's message key. */
export function shownFor(result: HashResult): Shown {
  if (!result.error) return { ok: true, rows: result.digests.map((d) => ({ algorithm: d.algorithm, value: d.value })) }
  return { ok: false, messageKey: `hash.error.${result.error}`, detail: result.detail }
}

/** Progress in per cent, 0 when the size is not known yet. */
export function percent(progress: HashProgress): number {
  if (!progress.total) return 0
  return Math.min(100, Math.floor((progress.done / progress.total) * 100))
}

/** All rows as "ALGORITHM  value" lines, for one copy. */
export function rowsText(rows: readonly Row[]): string {
  return rows.map((r) => `${r.algorithm}  ${r.value}`).join('\n')
}
