// The symmetric encryption page's rules, apart from the view: option lists, the initial
// state, the header form, the nine arguments of a call, how a reply becomes the output
// text, the action switch and when a change waits for a pause in typing.

import type { SymArgs } from '@/bridge/sym'
import { plainOptions, pick, shownFields, type FormField, type Option } from '@/composables/formFields'

export type Action = 'encrypt' | 'decrypt'

export const ALGORITHMS: Option<string>[] = [
  { value: 'AES', label: 'AES' },
  { value: 'DES', label: 'DES' },
  { value: '3DES', label: '3DES' },
  { value: 'RC4', label: 'RC4' },
  { value: 'Blowfish', label: 'BlowFish' },
  { value: 'TwoFish', label: 'TwoFish' },
  { value: 'CAST5', label: 'CAST5' },
  { value: 'Tea', label: 'TEA' },
  { value: 'XTea', label: 'XTea' },
]

export const MODES = plainOptions(['CBC', 'ECB', 'CFB', 'OFB', 'CTR'])

export const PADDINGS: Option<string>[] = [
  { value: 'PKCS5', label: 'PKCS5Padding' },
  { value: 'PKCS7', label: 'PKCS7Padding' },
  { value: 'ZeroPadding', label: 'ZeroPadding' },
  { value: 'ISO10126', label: 'ISO10126Padding' },
  { value: 'ANSIX923', label: 'ANSIX923Padding' },
]

export const INPUT_TYPES: Option<string>[] = [
  { value: 'utf8', label: 'UTF-8' },
  { value: 'GBK', label: 'GBK' },
]

export const OUTPUT_TYPES: Option<string>[] = [
  { value: 'base64', label: 'BASE64' },
  { value: 'hex', label: 'HEX' },
]

/** The AES key lengths in bytes, labelled in bits with the language's unit ("128 bit"). */
export function keySizeOptions(bit: string): Option<number>[] {
  return [16, 24, 32].map((size) => ({ value: size, label: `${size * 8} ${bit}` }))
}

/** What the service needs besides the text and the action, in one list. */
export const SETTING_KEYS = ['algorithm', 'mode', 'padding', 'keySize', 'key', 'iv', 'inputType', 'outputType'] as const

export interface SymState {
  input: string
  output: string
  action: Action
  /** True when the output shows a failure rather than a result. */
  failed: boolean
  algorithm: string
  mode: string
  padding: string
  keySize: number
  key: string
  iv: string
  inputType: string
  outputType: string
}

export type SymSettings = Pick<SymState, (typeof SETTING_KEYS)[number]>

/** The settings of a state (a fresh object: a change of any of them is seen by a watcher). */
export const settingsOf = (state: SymState): SymSettings => pick(state, SETTING_KEYS)

export function initialState(): SymState {
  return {
    input: '12345678',
    output: '',
    action: 'encrypt',
    failed: false,
    algorithm: 'AES',
    mode: 'CBC',
    padding: 'PKCS5',
    keySize: 16,
    key: '9572',
    iv: '9572',
    inputType: 'utf8',
    outputType: 'base64',
  }
}

/** The IV field is hidden exactly in ECB mode; its value is kept and still sent. */
export const showIv = (mode: string) => mode !== 'ECB'
/** The key size field is shown only for AES; its value is kept and still sent. */
export const showKeySize = (algorithm: string) => algorithm === 'AES'

export type { SymArgs }

/**
 * The header form's controls for the current algorithm and mode: the key size only for
 * AES, the IV not in ECB mode. Labels, placeholders and tips are message keys; `bit` is
 * the current language's unit for the key size labels.
 */
export function formFields(algorithm: string, mode: string, bit: string): FormField<keyof SymSettings>[] {
  const tip = { tipTitle: 'sym.tips' }
  return shownFields<FormField<keyof SymSettings>>([
    { kind: 'select', id: 'algo', field: 'algorithm', label: 'sym.algo', options: ALGORITHMS },
    { kind: 'select', id: 'mode', field: 'mode', label: 'sym.mode', options: MODES },
    showKeySize(algorithm) && { kind: 'select', id: 'keylen', field: 'keySize', label: 'sym.keyLen', options: keySizeOptions(bit) },
    { kind: 'select', id: 'padding', field: 'padding', label: 'sym.fillMode', options: PADDINGS },
    { kind: 'input', id: 'key', field: 'key', label: 'sym.l_key', placeholder: 'sym.key', tip: 'sym.tips.key', ...tip },
    showIv(mode) && { kind: 'input', id: 'iv', field: 'iv', label: 'sym.l_iv', placeholder: 'sym.iv', tip: 'sym.tips.iv', ...tip },
    { kind: 'select', id: 'input-type', field: 'inputType', label: 'sym.inputType', options: INPUT_TYPES },
    { kind: 'select', id: 'output-type', field: 'outputType', label: 'sym.outputType', options: OUTPUT_TYPES },
  ])
}

/** The nine arguments of `Encrypt` and `Decrypt`, in the service's order. */
export function symArgs(text: string, s: SymSettings): SymArgs {
  return [s.algorithm, text, s.key, s.keySize, s.iv, s.mode, s.padding, s.inputType, s.outputType]
}

/** What the output shows after a call, and whether that is a failure. */
export interface Shown {
  output: string
  failed: boolean
}

/** Message key of the text shown when a call fails or its reply cannot be read. */
export const failureKey = (action: Action) => (action === 'encrypt' ? 'sym.enc.error' : 'sym.dec.error')

const SUCCESS_HEAD = '{"success":true,"message":"'
const SUCCESS_TAIL = '"}'

/**
 * The message of a successful reply whose message needs no unescaping (base64 and hex
 * always): a view of the reply's own text. Parsing a ciphertext of many megabytes would
 * copy it once more, on the main thread, and the copy is what costs. The service's
 * encoder escapes every control character, so a quote or a backslash is all that needs
 * looking for. Undefined when the reply is anything else.
 */
function plainMessage(reply: string): string | undefined {
  if (!reply.startsWith(SUCCESS_HEAD) || !reply.endsWith(SUCCESS_TAIL)) return undefined
  const end = reply.length - SUCCESS_TAIL.length
  if (end < SUCCESS_HEAD.length) return undefined
  const quote = reply.indexOf('"', SUCCESS_HEAD.length)
  const backslash = reply.indexOf('\\', SUCCESS_HEAD.length)
  if (quote !== end || backslash !== -1) return undefined
  return reply.slice(SUCCESS_HEAD.length, end)
}

/** Whether `bytes` hold the ASCII text `text` at `at`. */
function bytesAt(bytes: Uint8Array, at: number, text: string): boolean {
  for (let i = 0; i < text.length; i++) if (bytes[at + i] !== text.charCodeAt(i)) return false
  return true
}

/** plainMessage for a reply given as its UTF-8 bytes: a view of the message's bytes. */
function plainMessageBytes(reply: Uint8Array): Uint8Array | undefined {
  const end = reply.length - SUCCESS_TAIL.length
  if (end < SUCCESS_HEAD.length || !bytesAt(reply, 0, SUCCESS_HEAD) || !bytesAt(reply, end, SUCCESS_TAIL)) return undefined
  if (reply.indexOf(0x22, SUCCESS_HEAD.length) !== end || reply.indexOf(0x5c, SUCCESS_HEAD.length) !== -1) return undefined
  return reply.subarray(SUCCESS_HEAD.length, end)
}

/**
 * The output for a reply: the message of a successful one; the whole reply text of a
 * failed one, so the user reads the service's error; the failure text (in the current
 * language, through `translate`) when the reply is not a result document at all.
 */
export function shownForReply(reply: unknown, action: Action, translate: (key: string) => string): Shown {
  const failure = { output: translate(failureKey(action)), failed: true }
  if (typeof reply !== 'string') return failure
  const plain = plainMessage(reply)
  if (plain !== undefined) return { output: plain, failed: false }
  let parsed: unknown
  try {
    parsed = JSON.parse(reply)
  } catch {
    return failure
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return failure
  const { success, message } = parsed as { success?: unknown; message?: unknown }
  if (success === true) return typeof message === 'string' ? { output: message, failed: false } : failure
  return { output: reply, failed: true }
}

/**
 * shownForReply for a reply given as its UTF-8 bytes (the command line takes the
 * service's reply so): the message of a plain successful reply is a view of those bytes,
 * which spares decoding a ciphertext of many megabytes; any other reply is decoded and
 * read by shownForReply.
 */
export function shownForReplyBytes(
  reply: Uint8Array,
  action: Action,
  translate: (key: string) => string,
  decode: (bytes: Uint8Array) => string,
): { output: string | Uint8Array; failed: boolean } {
  const plain = plainMessageBytes(reply)
  return plain !== undefined ? { output: plain, failed: false } : shownForReply(decode(reply), action, translate)
}

/**
 * The input after switching the action: the output of the current action becomes the
 * input of the other one, so encrypting and then switching to "decrypt" decrypts the
 * ciphertext just made. After a failure the output is an error, not a text of the user's:
 * the input stays as it is (moving the error in would destroy the user's text).
 */
export function inputAfterSwitch(state: Pick<SymState, 'input' | 'output' | 'failed'>): string {
  return state.failed ? state.input : state.output
}

/** Above this many characters, typing waits for a pause before a new run. */
export const LARGE_TEXT = 64 * 1024
export const TYPING_PAUSE_MS = 250
/** A change of at most this many characters counts as typing; more is a paste or a switch. */
const TYPED_CHARS = 16

/**
 * How long a run waits for a newer change: typing into a large text waits for a pause in
 * typing; a paste, a switch or a change of a setting runs at once.
 */
export function runDelay(before: string | undefined, now: string): number {
  if (before === undefined || before === now || now.length <= LARGE_TEXT) return 0
  return Math.abs(now.length - before.length) <= TYPED_CHARS ? TYPING_PAUSE_MS : 0
}

export interface RunRequest {
  action: Action
  text: string
  settings: SymSettings
}
