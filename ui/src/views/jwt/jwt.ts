// Rules of the JWT decoder page: a token in the compact form (three base64url parts
// joined by dots) read into its header and payload, shown as indented JSON, and its
// time claims read as moments. Checking the signature is the back end's work; this
// module only says which kind of key the token's algorithm needs.
import dayjs from 'dayjs'

export type DecodeError =
  | 'jwt.error.empty'
  | 'jwt.error.parts'
  | 'jwt.error.encrypted'
  | 'jwt.error.base64'
  | 'jwt.error.utf8'
  | 'jwt.error.json'
  | 'jwt.error.header'

export interface TimeClaim {
  claim: 'exp' | 'nbf' | 'iat'
  /** Milliseconds since 1970. */
  time: number
}

export interface DecodedToken {
  header: Record<string, unknown>
  /** The payload as a JSON value (a JWT's payload is an object). */
  payload: unknown
  headerText: string
  payloadText: string
  algorithm: string
  times: TimeClaim[]
}

export type DecodeResult =
  { ok: true; token: DecodedToken } | { ok: false; errorKey: DecodeError; part?: 'header' | 'payload' | 'signature' }

const BASE64URL = /^[A-Za-z0-9_-]*$/

function base64UrlBytes(part: string): Uint8Array | undefined {
  if (!BASE64URL.test(part) || part.length % 4 === 1) return undefined
  const base64 = part.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (part.length % 4)) % 4)
  const binary = atob(base64)
  const bytes = new Uint8Array(binary.length)
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i)
  return bytes
}

type PartResult = { ok: true; value: unknown } | { ok: false; errorKey: DecodeError }

function jsonPart(part: string): PartResult {
  const bytes = base64UrlBytes(part)
  if (!bytes) return { ok: false, errorKey: 'jwt.error.base64' }
  let text: string
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes)
  } catch {
    return { ok: false, errorKey: 'jwt.error.utf8' }
  }
  try {
    return { ok: true, value: JSON.parse(text) }
  } catch {
    return { ok: false, errorKey: 'jwt.error.json' }
  }
}

export function decodeToken(input: string): DecodeResult {
  // Tokens are often pasted with a "Bearer " prefix or a line break.
  const token = input
    .trim()
    .replace(/^bearer\s+/i, '')
    .replace(/\s+/g, '')
  if (!token) return { ok: false, errorKey: 'jwt.error.empty' }
  const parts = token.split('.')
  if (parts.length === 5) return { ok: false, errorKey: 'jwt.error.encrypted' }
  if (parts.length !== 3) return { ok: false, errorKey: 'jwt.error.parts' }
  const header = jsonPart(parts[0])
  if (!header.ok) return { ...header, part: 'header' }
  if (typeof header.value !== 'object' || header.value === null || Array.isArray(header.value)) {
    return { ok: false, errorKey: 'jwt.error.header', part: 'header' }
  }
  const payload = jsonPart(parts[1])
  if (!payload.ok) return { ...payload, part: 'payload' }
  if (!BASE64URL.test(parts[2]) || parts[2].length % 4 === 1) return { ok: false, errorKey: 'jwt.error.base64', part: 'signature' }
  const headerValue = header.value as Record<string, unknown>
  return {
    ok: true,
    token: {
      header: headerValue,
      payload: payload.value,
      headerText: JSON.stringify(headerValue, null, 2),
      payloadText: JSON.stringify(payload.value, null, 2),
      algorithm: typeof headerValue.alg === 'string' ? headerValue.alg : '',
      times: timeClaims(payload.value),
    },
  }
}

function timeClaims(payload: unknown): TimeClaim[] {
  if (typeof payload !== 'object' || payload === null) return []
  const claims: TimeClaim[] = []
  for (const claim of ['iat', 'nbf', 'exp'] as const) {
    const value = (payload as Record<string, unknown>)[claim]
    // NumericDate: seconds since 1970, fractions allowed.
    if (typeof value === 'number' && Number.isFinite(value)) claims.push({ claim, time: Math.round(value * 1000) })
  }
  return claims
}

export type Validity = 'valid' | 'expired' | 'notYetValid'

/** Whether the token is in force now by its exp and nbf claims. */
export function validity(token: DecodedToken, now: number): Validity {
  const exp = token.times.find((t) => t.claim === 'exp')
  const nbf = token.times.find((t) => t.claim === 'nbf')
  if (exp && now >= exp.time) return 'expired'
  if (nbf && now < nbf.time) return 'notYetValid'
  return 'valid'
}

export type KeyKind = 'secret' | 'publicKey' | 'none' | 'unsupported'

/** The kind of key an algorithm is verified with. */
export function keyKind(algorithm: string): KeyKind {
  if (/^HS(256|384|512)$/.test(algorithm)) return 'secret'
  if (/^(RS|PS|ES)(256|384|512)$/.test(algorithm)) return 'publicKey'
  if (algorithm === 'none') return 'none'
  return 'unsupported'
}

/** A moment as the page shows it: local time. */
export function formatTime(ms: number): string {
  return dayjs(ms).format('YYYY-MM-DD HH:mm:ss')
}
