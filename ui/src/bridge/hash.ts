// hash/Hash: digests of a text or of a file (read by the back end in chunks, with
// progress and cancel).
import { bound } from './bound'

export interface HashOptions {
  /** Algorithm names as the back end lists them; empty for all. */
  algorithms?: string[]
  /** Non-empty: HMAC with this key. */
  key?: string
  /** HMAC even when the key is empty. */
  hmac?: boolean
  keyEncoding?: 'text' | 'hex'
  format?: 'hex' | 'HEX' | 'base64'
}

export interface Digest {
  algorithm: string
  value: string
}

/** error: "" on success, else "algorithm", "key", "format", "notRegular", "open", "read" or "cancelled". */
export interface HashResult {
  digests: Digest[]
  error: string
  detail: string
}

export interface HashProgress {
  done: number
  total: number
  running: boolean
}

export const Hash = {
  Text: (text: string, options: HashOptions) => bound('hash.Hash.Text', text, options),
  File: (path: string, options: HashOptions) => bound('hash.Hash.File', path, options),
  FileProgress: () => bound('hash.Hash.FileProgress'),
  CancelFile: () => bound('hash.Hash.CancelFile'),
}
