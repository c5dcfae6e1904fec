// The command line's entry: reads the arguments by the command table, runs the tool's
// rule and says what to print. Nothing is printed on standard output unless the command
// succeeds; a usage error prints the tool's usage on standard error (status 2), a
// failure of the input its message (status 1).
import { host } from './host'
import { COMMANDS, SHELLS, findCommand, type CommandSpec } from './commands'
import { InputError, UsageError, parseArgs, type OptionValues } from './args'
import { completion, overview, toolHelp, usage } from './help'
import { languageOf, preferredLocale, translator, type Translate } from './messages'

/** What a tool's rule gets. */
export interface Context {
  action?: string
  /** The positional arguments after the action. */
  args: string[]
  options: OptionValues
  /** The bytes of a file, "-" or undefined for standard input. */
  readBytes(path?: string): Uint8Array
  /** The text of a file as UTF-8 (see readBytes). */
  readText(path?: string): string
  /** The UTF-8 bytes of the text readText gives: the file's own bytes when they are
   * well-formed UTF-8 without a byte order mark (then not copied), else the bytes of the
   * decoded text. For a text that goes to the back end as it is. */
  readUtf8(path?: string): Uint8Array
  t: Translate
}

/** A text result (printed with a line end after it), bytes (printed as they are), or
 * exactly what to print and the status to end with (a diff's status says whether the
 * texts differ; a text given as its UTF-8 bytes asks for its line end). */
export type Output = string | Uint8Array | { stdout: string | Uint8Array; status: number; lineEnd?: boolean }

/** A tool's rule: its output, or it throws InputError (status 1) or UsageError (2). A
 * rule that drives a page's asynchronous flow returns a promise; the back end's calls
 * are synchronous here, so it settles before the script returns. */
export type Runner = (context: Context) => Output | Promise<Output>

export interface Outcome {
  status: number
  stdout?: string | Uint8Array
  /** Whether a line end follows stdout. */
  lineEnd?: boolean
  stderr?: string
}

function readBytes(path: string | undefined, t: Translate): Uint8Array {
  const name = path === undefined || path === '-' ? '-' : path
  try {
    return host.readFile(name)
  } catch (e) {
    const reason = e instanceof Error ? e.message : String(e)
    throw new InputError(t('cli.error.read', { file: name === '-' ? 'standard input' : name, reason }))
  }
}

// The line end goes out after the text (no copy of a large text to append it).
const text = (value: string): Outcome => ({ status: 0, stdout: value, lineEnd: true })
const usageFailure = (message: string, usageText: string): Outcome => ({ status: 2, stderr: `${message}\n${usageText}\n` })

function toOutcome(output: Output): Outcome {
  if (typeof output === 'string') return text(output)
  if (output instanceof Uint8Array) return { status: 0, stdout: output }
  return output
}

function runTool(spec: CommandSpec, argv: readonly string[], runner: Runner, t: Translate): Outcome | Promise<Outcome> {
  const parsed = parseArgs(spec, argv)
  if (parsed.help) return text(toolHelp(spec, t))
  const decoder = new TextDecoder()
  const output = runner({
    action: parsed.action,
    args: parsed.args,
    options: parsed.options,
    readBytes: (path) => readBytes(path, t),
    readText: (path) => decoder.decode(readBytes(path, t)),
    readUtf8: (path) => {
      const bytes = readBytes(path, t)
      const bom = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf
      return !bom && host.isUtf8(bytes) ? bytes : host.utf8Encode(decoder.decode(bytes))
    },
    t,
  })
  return output instanceof Promise ? output.then(toOutcome) : toOutcome(output)
}

/** `quorvane help [TOOL]` and `quorvane completion SHELL`. */
function runBuiltin(name: string, argv: readonly string[], t: Translate): Outcome | undefined {
  if (name === 'help') {
    if (argv.length === 0 || argv[0] === '--help' || argv[0] === '-h') return text(overview(t))
    const spec = findCommand(argv[0])
    if (!spec || argv.length > 1) return usageFailure(t('cli.error.command', { name: argv.join(' ') }), overview(t))
    return text(toolHelp(spec, t))
  }
  if (name === 'completion') {
    const script = argv.length === 1 ? completion(argv[0], t) : undefined
    if (script === undefined) {
      return usageFailure(t('cli.error.missing', { arg: SHELLS.join('|') }), `${t('cli.usage')}: quorvane completion ${SHELLS.join('|')}`)
    }
    return text(script.trimEnd())
  }
  return undefined
}

/**
 * Runs `quorvane NAME ARGS…`. `runner` is the rule of the tool NAME (the script of a tool
 * carries only its own rule); `env` reads the environment (for the language).
 */
export function main(
  argv: readonly string[],
  runner?: Runner,
  env: (name: string) => string | undefined = host.env,
): Outcome | Promise<Outcome> {
  const t = translator(languageOf(preferredLocale(env)))
  const [name, ...rest] = argv
  const builtin = runBuiltin(name, rest, t)
  if (builtin) return builtin
  const spec = findCommand(name)
  if (!spec || !runner) return usageFailure(t('cli.error.command', { name }), overview(t))
  const failure = (e: unknown): Outcome => {
    if (e instanceof UsageError) return usageFailure(`${spec.name}: ${t(e.key, e.values)}`, usage(spec, t))
    if (e instanceof InputError) return { status: 1, stderr: `${spec.name}: ${e.message}\n` }
    throw e
  }
  try {
    const outcome = runTool(spec, rest, runner, t)
    return outcome instanceof Promise ? outcome.catch(failure) : outcome
  } catch (e) {
    return failure(e)
  }
}

export { COMMANDS }
