// quorvane yaml from-json|to-json [--indent 2|4] [FILE]: the JSON ⇄ YAML page's
// conversions; a failure names its line and column.
import { convert, errorText, type Indent } from '@/views/json-yaml/jsonYaml'
import pageTexts from '@/views/json-yaml/locales/en-US'
import { InputError } from '../args'
import type { Runner } from '../frame'

const pageT = (key: string, values: Record<string, unknown> = {}) =>
  ((pageTexts as Record<string, string>)[key] ?? key).replace(/\{(\w+)\}/g, (whole, name: string) => String(values[name] ?? whole))

export const run: Runner = ({ action, args, options, readText }) => {
  const indent = Number(options.indent ?? '2') as Indent
  const result = convert(action === 'from-json' ? 'json-to-yaml' : 'yaml-to-json', readText(args[0]), indent)
  if (!result.ok) throw new InputError(errorText(result, pageT))
  // YAML text ends with its own line end; the frame adds one after every text.
  return action === 'from-json' ? result.text.replace(/\n$/, '') : result.text
}
