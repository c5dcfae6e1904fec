// The symmetric encryption page's rules, apart from the view: option lists, the initial
// state, the nine arguments of a call, how a reply becomes the output text, the action
// switch, and the runner that keeps the output in step with the latest settings.

import type { SymArgs } from '@/bridge/sym'

export type Action = 'encrypt' | 'decrypt'

export interface Option<T = string> {
  value: T
  label: string
}

export const ALGORITHMS: Option[] = [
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

export const MODES: Option[] = ['CBC', 'ECB', 'CFB', 'OFB', 'CTR'].map((m) => ({ value: m, label: m }))

export const PADDINGS: Option[] = [
  { value: 'PKCS5', label: 'PKCS5Padding' },
  { value: 'PKCS7', label: 'PKCS7Padding' },
  { value: 'ZeroPadding', label: 'ZeroPadding' },
  { value: 'ISO10126', label: 'ISO10126Padding' },
  { value: 'ANSIX923', label: 'ANSIX923Padding' },
]

export const INPUT_TYPES: Option[] = [
  { value: 'utf8', label: 'UTF-8' },
  { value: 'GBK', label: 'GBK' },
]

export const OUTPUT_TYPES: Option[] = [
  { value: 'base64', label: 'BASE64' },
  { value: 'hex', label: 'HEX' },
]

/** The AES key lengths in bytes, labelled in bits with the language's unit ("128 bit"). */
export function keySizeOptions(bit: string): Option<number>[] {
  return [16, 24, 32].map((size) => ({ value: size, label: `${size * 8} ${bit}` }))
}

/** What the service needs besides the text and the action. */
export interface SymSettings {
  algorithm: string
  mode: string
  padding: string
  keySize: number
  key: string
  iv: string
  inputType: string
  outputType: string
}

export interface SymState extends SymSettings {
  input: string
  output: string
  action: Action
}

export function initialState(): SymState {
  return {
    input: '12345678',
    output: '',
    action: 'encrypt',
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

/** One control of the header form, in display order. */
export type FormField =
  | { kind: 'select'; id: string; field: keyof SymSettings; label: string; options: Option<string | number>[] }
  | { kind: 'input'; id: string; field: 'key' | 'iv'; label: string; placeholder: string; tip: string }

/**
 * The header form's controls for the current algorithm and mode: the key size only for
 * AES, the IV not in ECB mode. Labels, placeholders and tips are message keys; `bit` is
 * the current language's unit for the key size labels.
 */
export function formFields(algorithm: string, mode: string, bit: string): FormField[] {
  const fields: (FormField | false)[] = [
    { kind: 'select', id: 'algo', field: 'algorithm', label: 'sym.algo', options: ALGORITHMS },
    { kind: 'select', id: 'mode', field: 'mode', label: 'sym.mode', options: MODES },
    showKeySize(algorithm) && { kind: 'select', id: 'keylen', field: 'keySize', label: 'sym.keyLen', options: keySizeOptions(bit) },
    { kind: 'select', id: 'padding', field: 'padding', label: 'sym.fillMode', options: PADDINGS },
    { kind: 'input', id: 'key', field: 'key', label: 'sym.l_key', placeholder: 'sym.key', tip: 'sym.tips.key' },
    showIv(mode) && { kind: 'input', id: 'iv', field: 'iv', label: 'sym.l_iv', placeholder: 'sym.iv', tip: 'sym.tips.iv' },
    { kind: 'select', id: 'input-type', field: 'inputType', label: 'sym.inputType', options: INPUT_TYPES },
    { kind: 'select', id: 'output-type', field: 'outputType', label: 'sym.outputType', options: OUTPUT_TYPES },
  ]
  return fields.filter((f): f is FormField => f !== false)
}

/** The nine arguments of `Encrypt` and `Decrypt`, in the service's order. */
export function symArgs(text: string, s: SymSettings): SymArgs {
  return [s.algorithm, text, s.key, s.keySize, s.iv, s.mode, s.padding, s.inputType, s.outputType]
}

/**
 * The output text for a reply: the message of a successful one, the whole reply text of a
 * failed one (so the user sees the service's error), or undefined when the reply is not a
 * result document at all.
 */
export function outputOfReply(reply: unknown): string | undefined {
  if (typeof reply !== 'string') return undefined
  let parsed: unknown
  try {
    parsed = JSON.parse(reply)
  } catch {
    return undefined
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return undefined
  const { success, message } = parsed as { success?: unknown; message?: unknown }
  if (success === true) return typeof message === 'string' ? message : undefined
  return reply
}

/** Message key of the text shown when a call fails or its reply cannot be read. */
export const failureKey = (action: Action) => (action === 'encrypt' ? 'sym.enc.error' : 'sym.dec.error')

/**
 * Switching the action moves the output into the input, so encrypting and then switching
 * to "decrypt" decrypts the ciphertext just made. The operation runs again only when the
 * input actually changed.
 */
export function switchAction(state: Pick<SymState, 'input' | 'output'>): { input: string; rerun: boolean } {
  return { input: state.output, rerun: state.output !== state.input }
}

/** Above this many characters, typing waits for a pause before a new run. */
export const LARGE_TEXT = 64 * 1024
export const LARGE_TEXT_DELAY_MS = 250

export interface RunRequest {
  action: Action
  text: string
  settings: SymSettings
}

export type Call = (action: Action, args: SymArgs) => Promise<string>

/**
 * Runs the operation for the latest request only. One call is in flight at a time; requests
 * made meanwhile collapse into the newest one, which runs when the call returns, and a
 * reply is shown only when no newer request was made since its call started. So a slow
 * reply for an old text never overwrites the output of a newer one, and typing into a huge
 * text does not pile up calls in the back end.
 */
export class SymRunner {
  private latest = 0
  private pending: { seq: number; request: RunRequest } | undefined
  private delayed: { timer: ReturnType<typeof setTimeout>; seq: number; request: RunRequest } | undefined
  private inFlight = false
  private idleWaiters: (() => void)[] = []

  constructor(
    private readonly call: Call,
    /** Receives the output text of the latest request. */
    private readonly show: (output: string) => void,
    /** Text shown when a call fails or its reply is unreadable. */
    private readonly failureText: (action: Action) => string,
    /** Told whether a call is running. */
    private readonly busy: (running: boolean) => void = () => {},
  ) {}

  /** Asks for a run; with a delay, the run waits that long for a newer request. */
  run(request: RunRequest, delayMs = 0): void {
    const seq = ++this.latest
    this.cancelDelayed()
    if (request.text === '') {
      // Nothing to process: clear at once, and drop whatever was waiting.
      this.pending = undefined
      this.show('')
      this.settleIfIdle()
      return
    }
    if (delayMs > 0) {
      const timer = setTimeout(() => this.flush(), delayMs)
      this.delayed = { timer, seq, request }
      return
    }
    this.enqueue(seq, request)
  }

  /** Starts a delayed run now. */
  flush(): void {
    const delayed = this.delayed
    if (!delayed) return
    this.cancelDelayed()
    this.enqueue(delayed.seq, delayed.request)
  }

  /** Resolves once no run is waiting or running. */
  idle(): Promise<void> {
    if (this.isIdle()) return Promise.resolve()
    return new Promise((resolve) => this.idleWaiters.push(resolve))
  }

  /** Drops a waiting run (the page is going away). */
  dispose(): void {
    this.cancelDelayed()
    this.pending = undefined
    this.latest++
    this.settleIfIdle()
  }

  private cancelDelayed() {
    if (this.delayed) clearTimeout(this.delayed.timer)
    this.delayed = undefined
  }

  private enqueue(seq: number, request: RunRequest) {
    this.pending = { seq, request }
    if (!this.inFlight) void this.drain()
  }

  private async drain(): Promise<void> {
    this.inFlight = true
    this.busy(true)
    while (this.pending) {
      const { seq, request } = this.pending
      this.pending = undefined
      let output: string
      try {
        const reply = await this.call(request.action, symArgs(request.text, request.settings))
        output = outputOfReply(reply) ?? this.failureText(request.action)
      } catch {
        output = this.failureText(request.action)
      }
      if (seq === this.latest) this.show(output)
    }
    this.inFlight = false
    this.busy(false)
    this.settleIfIdle()
  }

  private isIdle() {
    return !this.inFlight && !this.pending && !this.delayed
  }

  private settleIfIdle() {
    if (!this.isIdle()) return
    const waiters = this.idleWaiters
    this.idleWaiters = []
    for (const resolve of waiters) resolve()
  }
}
