// quorvane sym encrypt|decrypt --algorithm A --mode M --key K …: the encryption page's
// message, from the back end's Sym service.
import { initialState, shownForReply, symArgs, type Action, type SymSettings } from '@/views/sym/sym'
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

export const run: Runner = ({ action, args, options, readText }) => {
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
  const text = readText(args[0])
  const reply = host.call(`sym.Sym.${action === 'encrypt' ? 'Encrypt' : 'Decrypt'}`, symArgs(text, settings))
  const shown = shownForReply(reply, action as Action, (key) => (messages as Record<string, string>)[key] ?? key)
  if (!shown.failed) return shown.output
  // A failed reply is shown whole on the page; its message is what a terminal user reads.
  let message = shown.output
  try {
    const parsed = JSON.parse(shown.output) as { message?: unknown }
    if (typeof parsed.message === 'string') message = parsed.message
  } catch {
    // The failure text of the page itself.
  }
  throw new InputError(message)
}
