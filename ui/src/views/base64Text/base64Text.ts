// Rules of the base64 text page: UTF-8 text to standard base64 and back.
import { stripDataUrl } from '@/bridge/base64'

export type Action = 'encode' | 'decode'

export interface TextState {
  action: Action
  stripPrefix: boolean
  input: string
  output: string
}

export const initialState = (): TextState => ({
  action: 'encode',
  stripPrefix: true,
  input: 'I am the base64 text encoder of quorvane',
  output: '',
})

/** Inputs longer than this wait for a pause in typing before they are converted again. */
export const LARGE_TEXT = 64 * 1024
export const LARGE_TEXT_DELAY_MS = 250

// String.fromCharCode takes its bytes as arguments; pieces keep the argument list short.
const PIECE = 0x8000

export function bytesToBase64(bytes: Uint8Array): string {
  // The engine's own encoder where it has one (the window's and the command line's do):
  // no binary string in between.
  const native = bytes as Uint8Array & { toBase64?: () => string }
  if (typeof native.toBase64 === 'function') return native.toBase64()
  let binary = ''
  for (let i = 0; i < bytes.length; i += PIECE) {
    binary += String.fromCharCode(...bytes.subarray(i, i + PIECE))
  }
  return btoa(binary)
}

/** Standard base64 of the text's UTF-8 bytes, with "=" padding. */
export function encodeText(text: string): string {
  return bytesToBase64(new TextEncoder().encode(text))
}

/** Decodes base64 (white space ignored) and reads the bytes as UTF-8, invalid sequences
 * becoming U+FFFD. Throws on text that is not base64. */
export function decodeText(text: string, stripPrefix: boolean): string {
  return new TextDecoder('utf-8').decode(decodeBytes(text, stripPrefix))
}

/** The bytes of base64 text (white space ignored, see decodeText). Throws on text that
 * is not base64. */
export function decodeBytes(text: string, stripPrefix: boolean): Uint8Array {
  const base64 = (stripPrefix ? stripDataUrl(text) : text).replace(/\s+/g, '')
  const binary = atob(base64)
  const bytes = new Uint8Array(binary.length)
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i)
  return bytes
}

/** Converts an input; throws when it cannot be converted. */
export function convertOrThrow(action: Action, input: string, stripPrefix: boolean): string {
  return action === 'encode' ? encodeText(input) : decodeText(input, stripPrefix)
}

export const failureKey = (action: Action) => (action === 'encode' ? 'base64.enc.error' : 'base64.dec.error')

/** How long to wait before converting: large texts wait for a pause in typing. */
export function runDelay(before: string | undefined, now: string): number {
  if (before === undefined || before === now || now.length <= LARGE_TEXT) return 0
  return LARGE_TEXT_DELAY_MS
}

/** Inputs up to this length are converted on the page's thread (too quick to notice). */
export const WORKER_THRESHOLD = 256 * 1024

/** The output for an input: the converted text, or the failure text of the action. */
export function convert(action: Action, input: string, stripPrefix: boolean, translate: (key: string) => string): string {
  if (input === '') return ''
  try {
    return convertOrThrow(action, input, stripPrefix)
  } catch {
    return translate(failureKey(action))
  }
}

/** Switching the action: the output becomes the input of the other action. */
export function switchAction(state: TextState, action: Action): Pick<TextState, 'action' | 'input'> {
  if (action === state.action) return { action, input: state.input }
  return { action, input: state.output }
}
