// quorvane base VALUE [--from R] [--to R[,R…]]: the base converter's table, one line
// "R: value" per target radix, the whole value (the page shows long ones shortened).
import { INITIAL_SOURCE, MAX_RADIX, MIN_RADIX, RADICES, convertRows, readValue } from '@/views/base-convert/baseConvert'
import { InputError, UsageError } from '../args'
import type { Runner } from '../frame'

function radix(text: string, option: string): number {
  const value = Number(text)
  if (!/^\d+$/.test(text.trim()) || value < MIN_RADIX || value > MAX_RADIX) {
    throw new UsageError('cli.error.radix', { option, value: text, min: String(MIN_RADIX), max: String(MAX_RADIX) })
  }
  return value
}

export const run: Runner = ({ args, options, t }) => {
  const value = args[0]
  const source = options.from === undefined ? INITIAL_SOURCE : radix(options.from as string, '--from')
  const targets = options.to === undefined ? RADICES : (options.to as string).split(',').map((r) => radix(r, '--to'))
  // Text that no radix reads is a failure here; the page shows NaN for it.
  if (readValue(value, source).kind === 'nan' && value.trim() !== 'NaN') {
    throw new InputError(t('cli.base.invalid', { value, radix: String(source) }))
  }
  const rows = convertRows(value, source, targets)
  if (!rows) throw new InputError(t('cli.base.invalid', { value, radix: String(source) }))
  return rows.map((row) => `${row.radix}: ${row.text}`).join('\n')
}
