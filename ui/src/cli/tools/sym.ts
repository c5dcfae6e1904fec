// quorvane sym encrypt|decrypt --algorithm A --mode M --key K …: the encryption page's
// message, from the back end's Sym service.
import { initialState, shownForReplyBytes, symArgs, type Action, type SymSettings } from '@/views/sym/sym'
import messages from '@/views/sym/locales/en-US'
import { host } from '../host'
import { InputError, UsageError } from '../args'
import type { Runner } from '../frame'

/** AES key sizes in bytes, also accepted in bits (128, 192, 256). */
function keySize(text: string | undefined): number {
  if (text === undefined) return initialState().keySize
  const n = Number(text)
  const bytes = n >= 128 ? n / 8 : n
  if (![16, 24, 32].includes(bytes)) throw new UsageError('cli.error.keySize', { value: text })
  return bytes
}

export const run: Runner = ({ action, args, options, readUtf8 }) => {
  const initial = initialState()
  const settings: SymSettings = {
    algorithm: (options.algorithm as string | undefined) ?? initial.algorithm,
    mode: (options.mode as string | undefined) ?? initial.mode,
    padding: (options.padding as string | undefined) ?? initial.padding,
    keySize: keySize(options['key-size'] as string | undefined),
    key: options.key as string,
    iv: (options.iv as string | undefined) ?? '',
    inputType: (options['input-encoding'] as string | undefined) ?? initial.inputType,
    outputType: (options['output-encoding'] as string | undefined) ?? initial.outputType,
  }
  // The text and the reply cross as UTF-8 bytes: a text of many megabytes is not turned
  // into a script string and back on its way to the service and out.
  const text = readUtf8(args[0])
  const reply = host.callBytes(
    `sym.Sym.${action === 'encrypt' ? 'Encrypt' : 'Decrypt'}`,
    // The host takes bytes for a text parameter.
    symArgs(text as unknown as string, settings),
  )
  const shown = shownForReplyBytes(
    reply,
    action as Action,
    (key) => (messages as Record<string, string>)[key] ?? key,
    (bytes) => new TextDecoder().decode(bytes),
  )
  if (!shown.failed) return { stdout: shown.output, status: 0, lineEnd: true }
  // A failed reply is shown whole on the page; its message is what a terminal user reads.
  const failure = shown.output as string
  let message = failure
  try {
    const parsed = JSON.parse(failure) as { message?: unknown }
    if (typeof parsed.message === 'string') message = parsed.message
  } catch {
    // The failure text of the page itself.
  }
  throw new InputError(message)
}
