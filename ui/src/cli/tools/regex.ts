// quorvane regex PATTERN [--template T] [FILE]: the regular expression page's matches, as
// its output with a template, else each whole match on a line of its own.
import { findMatches, outputText } from '@/views/regex/regex'
import { InputError } from '../args'
import type { Runner } from '../frame'

export const run: Runner = ({ args, options, readText, t }) => {
  const [pattern, file] = args
  try {
    new RegExp(pattern, 'giu')
  } catch (e) {
    throw new InputError(t('cli.regex.invalid', { reason: e instanceof Error ? e.message : String(e) }))
  }
  const matches = findMatches(readText(file), pattern)
  const output =
    typeof options.template === 'string' ? outputText(matches, options.template) : matches.map((m) => `${m.groups[0]}\n`).join('')
  // Text ends with a line end; a template's output usually brings its own.
  return { stdout: output === '' || output.endsWith('\n') ? output : `${output}\n`, status: 0 }
}
