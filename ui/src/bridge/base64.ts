// Base64 and data-URL texts turned into bytes for WriteBytes.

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
