// Reads a tool's arguments by its entry in the command table: the action, the positional
// arguments and the options (--name VALUE, --name=VALUE, flags, "--" ends the options,
// "-" is a positional naming standard input).
import type { CommandSpec } from './commands'

export type OptionValues = Record<string, string | boolean | string[]>

export interface Parsed {
  action?: string
  args: string[]
  options: OptionValues
  help: boolean
}

/** A usage error: its message (a message key and the values it names) goes to standard
 * error with the tool's usage, and the process ends with status 2. */
export class UsageError extends Error {
  constructor(
    readonly key: string,
    readonly values: Record<string, string> = {},
  ) {
    super(key)
  }
}

/** A failure of the input (status 1): the text goes to standard error as it is. */
export class InputError extends Error {}

const fail = (key: string, values: Record<string, string> = {}): never => {
  throw new UsageError(key, values)
}

/** Every option is long (--name), so a single dash starts a value such as -5 or -ff.8
 * (a negative number), except for -h. */
const isValue = (arg: string) => !arg.startsWith('--') && arg !== '-h'

export function parseArgs(spec: CommandSpec, argv: readonly string[]): Parsed {
  const options: OptionValues = {}
  const positional: string[] = []
  let help = false
  let optionsEnded = false
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i]
    if (optionsEnded || isValue(arg)) {
      positional.push(arg)
      continue
    }
    if (arg === '--') {
      optionsEnded = true
      continue
    }
    if (arg === '-h' || arg === '--help') {
      help = true
      continue
    }
    const eq = arg.indexOf('=')
    const name = arg.slice(2, eq < 0 ? undefined : eq)
    const option = spec.options.find((o) => o.name === name)
    if (!option) fail('cli.error.option', { option: `--${name}` })
    let value: string | boolean
    if (option!.value === undefined) {
      if (eq >= 0) fail('cli.error.flagValue', { option: `--${name}` })
      value = true
    } else if (eq >= 0) {
      value = arg.slice(eq + 1)
    } else {
      if (i + 1 >= argv.length) fail('cli.error.value', { option: `--${name}` })
      value = argv[++i]
    }
    if (option!.choices && !option!.choices.includes(value as string)) {
      fail('cli.error.choice', { option: `--${name}`, value: String(value), choices: option!.choices.join(', ') })
    }
    if (option!.repeat) {
      const list = (options[name] as string[] | undefined) ?? []
      list.push(value as string)
      options[name] = list
    } else {
      options[name] = value
    }
  }
  if (help) return { args: [], options, help }

  let action: string | undefined
  if (spec.actions) {
    action = positional.shift()
    if (action === undefined) fail('cli.error.noAction', { actions: spec.actions.join(', ') })
    if (!spec.actions.includes(action!)) fail('cli.error.action', { action: action!, actions: spec.actions.join(', ') })
  }
  for (const option of spec.options) {
    if (option.required && options[option.name] === undefined) fail('cli.error.required', { option: `--${option.name}` })
  }
  const required = spec.args.filter((a) => !a.optional).length
  if (positional.length < required) {
    fail('cli.error.missing', { arg: spec.args[positional.length].name })
  }
  if (positional.length > spec.args.length) fail('cli.error.extra', { arg: positional[spec.args.length] })
  return { action, args: positional, options, help }
}
