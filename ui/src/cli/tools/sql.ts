// quorvane sql format|compress [--dialect ID] [--lowercase] [--align-alias] [FILE]: the SQL
// editor's Beautify and Compression.
import { INITIAL_OPTIONS, beautify, compress, type Dialect } from '@/views/sql-editor/sql'
import { InputError } from '../args'
import type { Runner } from '../frame'

export const run: Runner = ({ action, args, options, readText }) => {
  const text = readText(args[0])
  const dialect = (options.dialect as Dialect | undefined) ?? INITIAL_OPTIONS.dialect
  if (action === 'compress') return compress(text, dialect)
  try {
    return beautify(text, { dialect, upperCase: !options.lowercase, alignAlias: options['align-alias'] === true })
  } catch (e) {
    throw new InputError(e instanceof Error ? e.message : String(e))
  }
}
