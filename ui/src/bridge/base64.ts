// Base64 and data-URL texts turned into bytes, or into the base64 text WriteBytes takes.

/** The part after the first comma of a data URL; any other text unchanged. */
export function stripDataUrl(text: string): string {
  if (text.startsWith('data:')) {
    const comma = text.indexOf(',')
    if (comma >= 0) return text.slice(comma + 1)
  }
  return text
}

/** Decodes standard base64 (a data URL prefix is stripped); throws on invalid input. */
export function base64ToBytes(text: string): number[] {
  const binary = atob(stripDataUrl(text))
  const bytes = new Array<number>(binary.length)
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i)
  return bytes
}

// A character outside the alphabet: looking for one is several times faster than matching
// every character of a text of megabytes.
const NOT_BASE64 = /[^A-Za-z0-9+/]/

/**
 * The bytes of a base64 or data-URL text as WriteBytes takes them: padded standard base64,
 * without white space. Accepts and refuses exactly what the page's built-in decoder does
 * (ASCII white space anywhere, "=" padding optional), throwing on invalid input, without
 * decoding the bytes: a picture of many megabytes crosses the bridge as its base64 text.
 */
export function bytesBase64(text: string): string {
  const stripped = stripDataUrl(text)
  let body = /[\t\n\f\r ]/.test(stripped) ? stripped.replace(/[\t\n\f\r ]+/g, '') : stripped
  if (body.length % 4 === 0 && body.endsWith('=')) body = body.slice(0, body.endsWith('==') ? -2 : -1)
  if (body.length % 4 === 1 || NOT_BASE64.test(body)) throw new Error('invalid base64')
  return body.length % 4 === 0 ? body : body + '='.repeat(4 - (body.length % 4))
}
