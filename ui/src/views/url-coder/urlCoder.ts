// Rules of the URL encoder page: percent-encoding of a URL component and its reverse,
// and the mode switch that carries the output over into the input.

export type Mode = 'encode' | 'decode'

/** Outcome of one conversion: the output text, or the key of the failure message. */
export type Conversion = { ok: true; text: string } | { ok: false; errorKey: 'url.enc.error' | 'url.dec.error' }

/**
 * Encoding keeps A–Z, a–z, 0–9 and - _ . ! ~ * ' ( ) and writes every other character
 * as the upper-case %XX escapes of its UTF-8 bytes (a space is %20, never "+"). An
 * unpaired surrogate cannot be written in UTF-8 and fails.
 *
 * Decoding turns each %XX into its byte, checks that bytes of 80 and above form whole,
 * shortest-form UTF-8 sequences of a scalar value (no surrogates, nothing above
 * U+10FFFF), and copies everything else, "+" included, unchanged. Reserved characters
 * such as %2F are decoded too.
 *
 * These are exactly the rules of the standard URI component functions.
 */
export function convert(mode: Mode, input: string): Conversion {
  if (input === '') return { ok: true, text: '' }
  try {
    return { ok: true, text: mode === 'encode' ? encodeURIComponent(input) : decodeURIComponent(input) }
  } catch {
    return { ok: false, errorKey: mode === 'encode' ? 'url.enc.error' : 'url.dec.error' }
  }
}

/** The text the output box shows for a conversion (a failure shows its message). */
export function outputText(conversion: Conversion, translate: (key: string) => string): string {
  return conversion.ok ? conversion.text : translate(conversion.errorKey)
}

/**
 * Switching the mode moves what the output shows into the input (a failure message
 * included) and converts it in the new mode. The output is always the conversion of
 * the input in the current mode, so it also follows the mode when the text stays the
 * same (text without escapes decodes to itself but may still need encoding).
 */
export function switchMode(mode: Mode, output: string): { mode: Mode; input: string } {
  return { mode, input: output }
}
