// The table of terminal commands: every tool's actions, arguments and options. Usage,
// help, argument parsing and the shell completions are all derived from it; the texts
// come from the message tables in ./locales, under keys derived from the names:
//   cli.<tool>                 the tool's one-line summary
//   cli.<tool>.<action>        an action's summary
//   cli.<tool>.--<option>      an option's help text
// A tool's rule runs from ./tools/<tool>.ts (see docs/cli.md for adding a command).
// Every tool's script carries this table: it imports only constants of the logic modules.
import { DIALECTS } from '@/views/sql-editor/dialects'

import { ALGORITHMS, INPUT_TYPES, MODES, OUTPUT_TYPES, PADDINGS } from '@/views/sym/sym'
import { LEVELS } from '@/views/qrcode/qrcode'
import { ALGORITHMS as HASH_ALGORITHMS } from '@/views/hash/hash'

// The encryption page's choices, by the values the Sym service takes.
const values = (options: readonly { value: string }[]) => options.map((o) => o.value)

export interface OptionSpec {
  /** Written as --name. */
  name: string
  /** The value's placeholder in the usage (e.g. "N"); a flag when absent. */
  value?: string
  /** The values the option accepts, offered by the shell completions and checked. */
  choices?: readonly string[]
  /** Whether the option may be given more than once (its values are collected). */
  repeat?: boolean
  /** Whether the option must be given. */
  required?: boolean
}

export interface ArgSpec {
  /** The placeholder in the usage, e.g. "FILE" or "EXPR". */
  name: string
  optional?: boolean
  /** Completed with file names by the shells. */
  file?: boolean
}

export interface CommandSpec {
  name: string
  /** The first argument names one of these; none for a tool with a single rule. */
  actions?: readonly string[]
  args: readonly ArgSpec[]
  options: readonly OptionSpec[]
}

/** An optional input file: FILE, "-" or nothing reads standard input. */
const INPUT: ArgSpec = { name: 'FILE', optional: true, file: true }

export const COMMANDS: readonly CommandSpec[] = [
  { name: 'json', actions: ['format', 'compress', 'escape', 'unescape'], args: [INPUT], options: [] },
  {
    name: 'sql',
    actions: ['format', 'compress'],
    args: [INPUT],
    options: [{ name: 'dialect', value: 'ID', choices: DIALECTS }, { name: 'lowercase' }, { name: 'align-alias' }],
  },
  { name: 'xml', actions: ['format', 'compress', 'escape', 'unescape'], args: [INPUT], options: [] },
  {
    name: 'diff',
    args: [
      { name: 'FILE1', file: true },
      { name: 'FILE2', file: true },
    ],
    options: [{ name: 'ignore-whitespace' }],
  },
  { name: 'cron', args: [{ name: 'EXPR' }], options: [{ name: 'count', value: 'N' }] },
  {
    name: 'base',
    args: [{ name: 'VALUE' }],
    options: [
      { name: 'from', value: 'R' },
      { name: 'to', value: 'R[,R…]' },
    ],
  },
  { name: 'timestamp', args: [{ name: 'VALUE', optional: true }], options: [{ name: 'offset', value: '±HH:00' }] },
  { name: 'url', actions: ['encode', 'decode'], args: [INPUT], options: [] },
  { name: 'regex', args: [{ name: 'PATTERN' }, INPUT], options: [{ name: 'template', value: 'T' }] },
  { name: 'base64', actions: ['encode', 'decode'], args: [INPUT], options: [] },
  {
    name: 'uuid',
    actions: ['generate', 'decode'],
    args: [{ name: 'ID', optional: true }],
    options: [
      { name: 'kind', value: 'KIND', choices: ['v4', 'v7', 'ulid'] },
      { name: 'count', value: 'N' },
      { name: 'upper' },
      { name: 'no-hyphens' },
    ],
  },
  { name: 'yaml', actions: ['from-json', 'to-json'], args: [INPUT], options: [{ name: 'indent', value: 'N', choices: ['2', '4'] }] },
  { name: 'color', args: [{ name: 'COLOR' }], options: [{ name: 'on', value: 'BACKGROUND' }] },
  { name: 'html', actions: ['encode', 'decode'], args: [INPUT], options: [{ name: 'non-ascii' }] },
  {
    name: 'base64-image',
    args: [{ name: 'FILE', file: true }],
    options: [{ name: 'form', value: 'FORM', choices: ['raw', 'data', 'css'] }],
  },
  {
    name: 'qr',
    actions: ['encode', 'decode'],
    args: [{ name: 'TEXT|FILE', file: true }],
    options: [
      { name: 'output', value: 'FILE.png' },
      { name: 'level', value: 'L', choices: LEVELS.map((l) => l.value) },
    ],
  },
  {
    name: 'sym',
    actions: ['encrypt', 'decrypt'],
    args: [INPUT],
    options: [
      { name: 'algorithm', value: 'A', choices: values(ALGORITHMS) },
      { name: 'mode', value: 'M', choices: values(MODES) },
      { name: 'key', value: 'K', required: true },
      { name: 'iv', value: 'IV' },
      { name: 'key-size', value: 'N' },
      { name: 'padding', value: 'P', choices: values(PADDINGS) },
      { name: 'input-encoding', value: 'E', choices: values(INPUT_TYPES) },
      { name: 'output-encoding', value: 'E', choices: values(OUTPUT_TYPES) },
    ],
  },
  {
    name: 'git-stats',
    args: [{ name: 'DIR', optional: true, file: true }],
    options: [
      { name: 'branch', value: 'B' },
      { name: 'since', value: 'DATE' },
      { name: 'until', value: 'DATE' },
      { name: 'author', value: 'A', repeat: true },
      { name: 'include', value: 'EXT,…' },
      { name: 'ignore', value: 'EXT,…' },
      { name: 'ignore-folder', value: 'DIR,…' },
      { name: 'csv' },
    ],
  },
  {
    name: 'hash',
    args: [INPUT],
    options: [
      { name: 'algorithm', value: 'A', choices: HASH_ALGORITHMS, repeat: true },
      { name: 'hmac', value: 'KEY' },
      { name: 'key-hex' },
      { name: 'format', value: 'F', choices: ['hex', 'HEX', 'base64'] },
    ],
  },
  {
    name: 'jwt',
    actions: ['decode', 'verify'],
    args: [INPUT],
    options: [
      { name: 'key', value: 'KEY' },
      { name: 'key-file', value: 'FILE' },
      { name: 'key-encoding', value: 'E', choices: ['text', 'base64', 'hex'] },
    ],
  },
  {
    name: 'currency',
    args: [{ name: 'AMOUNT' }],
    options: [
      { name: 'from', value: 'CODE', required: true },
      { name: 'to', value: 'CODE[,CODE…]', required: true },
    ],
  },
]

/** The commands of the program itself, beside the tools. */
export const BUILTINS = ['help', 'completion'] as const

export const SHELLS = ['bash', 'zsh', 'fish'] as const

export function findCommand(name: string): CommandSpec | undefined {
  return COMMANDS.find((c) => c.name === name)
}
