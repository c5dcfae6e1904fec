// Rules of the HTML entities page. Encoding writes the characters HTML gives a meaning
// (& < > " ') as references, and optionally every non-ASCII character too, by name where
// HTML has a name for it and by number otherwise. Decoding follows HTML's rules for
// character references in text: every named reference of the standard, decimal and
// hexadecimal references, and the legacy names that are recognised without a semicolon.
// The tables and the rules come from the entities library.
import { decodeHTML, encodeNonAsciiHTML, escapeUTF8 } from 'entities'

export type Mode = 'encode' | 'decode'
/** "special": only & < > " '; "nonAscii": those and every character outside ASCII. */
export type EncodeScope = 'special' | 'nonAscii'

export function encode(text: string, scope: EncodeScope): string {
  return scope === 'special' ? escapeUTF8(text) : encodeNonAsciiHTML(text)
}

export function decode(text: string): string {
  return decodeHTML(text)
}

export function convert(mode: Mode, text: string, scope: EncodeScope): string {
  return mode === 'encode' ? encode(text, scope) : decode(text)
}
