// quorvane json format|compress|escape|unescape [FILE]: the JSON editor's buttons.
import { compress, escape, lineBreakOf, reindent, removeEscape } from '@/views/json-editor/json'
import { InputError } from '../args'
import type { Runner } from '../frame'

/** The editor's indent unit for a new document. */
const INDENT = '  '

export const run: Runner = ({ action, args, readText, t }) => {
  const text = readText(args[0])
  switch (action) {
    case 'format':
      return reindent(text, INDENT, lineBreakOf(text))
    case 'compress': {
      const compact = compress(text)
      if (compact !== undefined) return compact
      let reason = ''
      try {
        JSON.parse(text)
      } catch (e) {
        reason = e instanceof Error ? e.message : String(e)
      }
      throw new InputError(t('cli.json.invalid', { reason }))
    }
    case 'escape':
      return escape(text)
    default:
      return removeEscape(text)
  }
}
