// Usage and help texts and the shell completion scripts, all derived from the command
// table.
import { BUILTINS, COMMANDS, SHELLS, type CommandSpec, type OptionSpec } from './commands'
import type { Translate } from './messages'

const PROGRAM = 'quorvane'

const optionUsage = (o: OptionSpec) => {
  const written = `--${o.name}${o.value ? ` ${o.value}` : ''}`
  return `${o.required ? written : `[${written}]`}${o.repeat ? '…' : ''}`
}

/** The synopsis of a tool: "quorvane json format|compress|escape|unescape [FILE]". */
export function synopsis(spec: CommandSpec): string {
  const parts = [PROGRAM, spec.name]
  if (spec.actions) parts.push(spec.actions.join('|'))
  for (const o of spec.options) parts.push(optionUsage(o))
  for (const a of spec.args) parts.push(a.optional ? `[${a.name}]` : a.name)
  return parts.join(' ')
}

/** Rows of two columns, the first padded to a common width. */
function rows(items: [string, string][]): string {
  const width = Math.max(...items.map(([left]) => left.length))
  return items.map(([left, right]) => `  ${left.padEnd(width)}  ${right}`).join('\n')
}

/** The usage line of a tool, for a usage error. */
export function usage(spec: CommandSpec, t: Translate): string {
  return `${t('cli.usage')}: ${synopsis(spec)}`
}

/** The help of one tool. */
export function toolHelp(spec: CommandSpec, t: Translate): string {
  const parts = [usage(spec, t), '', t(`cli.${spec.name}`)]
  if (spec.actions) {
    parts.push('', `${t('cli.actions')}:`, rows(spec.actions.map((a) => [a, t(`cli.${spec.name}.${a}`)])))
  }
  const options: [string, string][] = spec.options.map((o) => {
    const left = `--${o.name}${o.value ? ` ${o.value}` : ''}`
    const right = t(`cli.${spec.name}.--${o.name}`)
    return [left, o.choices ? `${right} (${o.choices.join(', ')})` : right]
  })
  options.push(['--help', t('cli.--help')])
  parts.push('', `${t('cli.options')}:`, rows(options))
  return parts.join('\n')
}

/** The list of commands (`quorvane help`). */
export function overview(t: Translate): string {
  const commands: [string, string][] = COMMANDS.map((c) => [c.name, t(`cli.${c.name}`)])
  commands.push(['help [TOOL]', t('cli.help')], [`completion ${SHELLS.join('|')}`, t('cli.completion')])
  return [
    `${t('cli.usage')}: ${PROGRAM} TOOL [ACTION] [OPTIONS] [ARGUMENTS]`,
    '',
    `${t('cli.commands')}:`,
    rows(commands),
    '',
    t('cli.help.more'),
    t('cli.help.launcher'),
  ].join('\n')
}

const names = () => [...COMMANDS.map((c) => c.name), ...BUILTINS]
const optionWords = (spec: CommandSpec) => [...spec.options.map((o) => `--${o.name}`), '--help']
const takesFiles = (spec: CommandSpec) => spec.args.some((a) => a.file)

function bash(): string {
  const cases = COMMANDS.map((spec) => {
    const valued = spec.options.filter((o) => o.value)
    const values = valued.length
      ? `      case "$prev" in\n${valued
          .map((o) => `        --${o.name}) COMPREPLY=(${o.choices ? `$(compgen -W "${o.choices.join(' ')}" -- "$cur")` : ''}); return ;;`)
          .join('\n')}\n      esac\n`
      : ''
    const actions = spec.actions
      ? `      if [ "$COMP_CWORD" -eq 2 ]; then COMPREPLY=($(compgen -W "${spec.actions.join(' ')}" -- "$cur")); return; fi\n`
      : ''
    const files = takesFiles(spec) ? '' : '      compopt +o default 2>/dev/null\n'
    return `    ${spec.name})\n${values}      if [[ "$cur" == -* ]]; then COMPREPLY=($(compgen -W "${optionWords(spec).join(' ')}" -- "$cur")); return; fi\n${actions}${files}      ;;`
  }).join('\n')
  return `# bash completion for ${PROGRAM}
_${PROGRAM}() {
  local cur="\${COMP_WORDS[COMP_CWORD]}" prev="\${COMP_WORDS[COMP_CWORD-1]}"
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "${names().join(' ')}" -- "$cur"))
    return
  fi
  case "\${COMP_WORDS[1]}" in
${cases}
    help) [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "${COMMANDS.map((c) => c.name).join(' ')}" -- "$cur")) ;;
    completion) [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "${SHELLS.join(' ')}" -- "$cur")) ;;
  esac
}
complete -o default -F _${PROGRAM} ${PROGRAM}
`
}

/** Text inside zsh's [description] and 'quoted' specs. */
const zshText = (text: string) => text.replace(/([[\]:\\])/g, '\\$1').replace(/'/g, `'\\''`)

function zsh(t: Translate): string {
  const tools = [...COMMANDS.map((c) => [c.name, t(`cli.${c.name}`)]), ['help', t('cli.help')], ['completion', t('cli.completion')]]
  const cases = COMMANDS.map((spec) => {
    const specs: string[] = []
    for (const o of spec.options) {
      const help = zshText(t(`cli.${spec.name}.--${o.name}`))
      const value = o.value ? `:${zshText(o.value)}:${o.choices ? `(${o.choices.join(' ')})` : ' '}` : ''
      specs.push(`'${o.repeat ? '*' : ''}--${o.name}${o.value ? '=' : ''}[${help}]${value}'`)
    }
    specs.push(`'--help[${zshText(t('cli.--help'))}]'`)
    let position = 1
    if (spec.actions) specs.push(`'${position++}:action:(${spec.actions.join(' ')})'`)
    for (const a of spec.args) {
      specs.push(`'${a.optional ? ':' : ''}${position++}:${a.name}:${a.file ? '_files' : ' '}'`)
    }
    return `    ${spec.name}) _arguments ${specs.join(' ')} ;;`
  }).join('\n')
  return `#compdef ${PROGRAM}
_${PROGRAM}() {
  local -a tools
  tools=(
${tools.map(([name, help]) => `    '${name}:${zshText(help)}'`).join('\n')}
  )
  if (( CURRENT == 2 )); then
    _describe 'tool' tools
    return
  fi
  local tool=$words[2]
  shift words
  (( CURRENT-- ))
  case $tool in
${cases}
    help) _arguments '1:tool:(${COMMANDS.map((c) => c.name).join(' ')})' ;;
    completion) _arguments '1:shell:(${SHELLS.join(' ')})' ;;
  esac
}
_${PROGRAM} "$@"
`
}

/** Text inside fish's single quotes. */
const fishText = (text: string) => text.replace(/\\/g, '\\\\').replace(/'/g, "\\'")

function fish(t: Translate): string {
  const c = `complete -c ${PROGRAM}`
  const lines = [`# fish completion for ${PROGRAM}`, `${c} -f`]
  for (const spec of COMMANDS) lines.push(`${c} -n __fish_use_subcommand -a ${spec.name} -d '${fishText(t(`cli.${spec.name}`))}'`)
  lines.push(`${c} -n __fish_use_subcommand -a help -d '${fishText(t('cli.help'))}'`)
  lines.push(`${c} -n __fish_use_subcommand -a completion -d '${fishText(t('cli.completion'))}'`)
  for (const spec of COMMANDS) {
    const seen = `'__fish_seen_subcommand_from ${spec.name}'`
    if (spec.actions) {
      const noAction = `'__fish_seen_subcommand_from ${spec.name}; and not __fish_seen_subcommand_from ${spec.actions.join(' ')}'`
      for (const a of spec.actions) lines.push(`${c} -n ${noAction} -a ${a} -d '${fishText(t(`cli.${spec.name}.${a}`))}'`)
    }
    for (const o of spec.options) {
      const values = o.value ? (o.choices ? ` -x -a '${o.choices.join(' ')}'` : ' -r') : ''
      lines.push(`${c} -n ${seen} -l ${o.name}${values} -d '${fishText(t(`cli.${spec.name}.--${o.name}`))}'`)
    }
    lines.push(`${c} -n ${seen} -l help -d '${fishText(t('cli.--help'))}'`)
    if (takesFiles(spec)) lines.push(`${c} -n ${seen} -F`)
  }
  lines.push(`${c} -n '__fish_seen_subcommand_from help' -a '${COMMANDS.map((s) => s.name).join(' ')}'`)
  lines.push(`${c} -n '__fish_seen_subcommand_from completion' -a '${SHELLS.join(' ')}'`)
  return lines.join('\n') + '\n'
}

/** The completion script for a shell, or undefined for a shell it does not know. */
export function completion(shell: string, t: Translate): string | undefined {
  switch (shell) {
    case 'bash':
      return bash()
    case 'zsh':
      return zsh(t)
    case 'fish':
      return fish(t)
  }
  return undefined
}
