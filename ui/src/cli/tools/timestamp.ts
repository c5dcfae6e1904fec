// quorvane timestamp [VALUE] [--offset ±HH:00]: the timestamp page's six readings,
// "Label: value" per line, with the page's English labels (no value: now).
import { DEFAULT_OFFSET, OFFSET_LABELS, READING_LABELS as ROWS, readInput, readings } from '@/views/timestamp-convert/timestamp'
import labels from '@/views/timestamp-convert/locales/en-US'
import { InputError, UsageError } from '../args'
import type { Runner } from '../frame'

/** The index of an offset written "+08:00", "-05:00" or "UTC+08:00" among the page's offsets. */
function offsetIndex(text: string): number {
  const m = /^(?:UTC)?([+-])(\d{2}):00$/.exec(text)
  const hours = m ? Number(`${m[1]}${m[2]}`) : NaN
  const index = hours + 12
  if (!Number.isInteger(index) || index < 0 || index >= OFFSET_LABELS.length) {
    throw new UsageError('cli.error.offset', { value: text })
  }
  return index
}

export const run: Runner = ({ args, options }) => {
  const offset = options.offset === undefined ? DEFAULT_OFFSET : offsetIndex(options.offset as string)
  const read = readInput(args[0] ?? String(Date.now()))
  if (read.ms === undefined) throw new InputError(labels['date.timestamp.label.error'])
  const values = readings(read.ms, offset)
  return ROWS.map((key, i) => `${labels[key]}: ${values[i]}`).join('\n')
}
