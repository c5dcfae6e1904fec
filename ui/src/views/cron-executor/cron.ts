// Rules of the cron page: field shortening, parsing to and from the six field inputs,
// and the list of the next run times.
import { parseExpression } from 'cron-parser'
import dayjs from 'dayjs'

export const INITIAL_EXPRESSION = '* 10 * 23 * *'

/** How many next run times Run lists. */
export const RUN_COUNT = 29

/** The six fields in expression order, with their message keys and sizes. */
export const FIELDS = [
  { id: 'second', label: 'cron.second', tip: 'cron.second.tip', size: 60 },
  { id: 'minute', label: 'cron.minute', tip: 'cron.minute.tip', size: 60 },
  { id: 'hour', label: 'cron.hour', tip: 'cron.hour.tip', size: 24 },
  { id: 'dayOfMonth', label: 'cron.day', tip: 'cron.day.tip', size: 31 },
  { id: 'month', label: 'cron.month', tip: 'cron.month.tip', size: 12 },
  // Day of week counts both 0 and 7 for Sunday.
  { id: 'dayOfWeek', label: 'cron.week', tip: 'cron.week.tip', size: 8 },
] as const

export type FieldValues = [string, string, string, string, string, string]

export type Outcome<T> = { ok: true; value: T } | { ok: false; error: string }

type FieldValue = number | string

/**
 * Writes a field's sorted value list as short as the rules allow: "*" for none or all
 * values, the single value, "first-last" for a gapless run, else the values joined by
 * commas.
 */
export function shortenField(values: readonly FieldValue[], size: number): string {
  if (values.length === 0 || values.length === size) return '*'
  if (values.length === 1) return String(values[0])
  const first = Number(values[0])
  const last = Number(values[values.length - 1])
  if (values.length === last - first + 1) return `${first}-${last}`
  return values.join(',')
}

function errorText(e: unknown): string {
  return e instanceof Error ? e.message : String(e)
}

/**
 * Parses an expression into its six shortened fields. The library keeps an occurrence
 * number ("1#2", the second Monday) outside its value lists; it is written back onto
 * the day of week so that the fields still mean what the expression meant.
 */
export function parseToFields(expression: string): Outcome<FieldValues> {
  try {
    const fields = parseExpression(expression).fields as unknown as Record<string, readonly FieldValue[]>
    const values = FIELDS.map((f) => shortenField(fields[f.id], f.size)) as FieldValues
    const occurrence = /#([1-5])$/.exec(expression.trim().split(/\s+/).pop() ?? '')
    if (occurrence && !values[5].includes(',') && !values[5].includes('-')) values[5] += `#${occurrence[1]}`
    return { ok: true, value: values }
  } catch (e) {
    return { ok: false, error: errorText(e) }
  }
}

/** Joins the six field inputs, parses them and writes the expression back in shortened form. */
export function expressionFromFields(fields: readonly string[]): Outcome<string> {
  const parsed = parseToFields(fields.join(' '))
  return parsed.ok ? { ok: true, value: parsed.value.join(' ') } : parsed
}

/**
 * Run times as "YYYY-MM-DD HH:mm:ss" lines in local time, and the error that stopped
 * them. Without lines (a parse error) the page keeps the list it shows.
 */
export interface RunList {
  lines?: string[]
  error?: string
}

/**
 * The next run times after `now` in the machine's time zone. A parse error gives no
 * lines; an error while searching keeps the times found before it.
 */
export function nextRuns(expression: string, now: Date = new Date(), count = RUN_COUNT): RunList {
  let parsed
  try {
    parsed = parseExpression(expression, { currentDate: now })
  } catch (e) {
    return { error: errorText(e) }
  }
  const lines: string[] = []
  try {
    for (let i = 0; i < count; i++) lines.push(dayjs(parsed.next().toDate()).format('YYYY-MM-DD HH:mm:ss'))
  } catch (e) {
    return { lines, error: errorText(e) }
  }
  return { lines }
}

/** The run list as the page shows it: one time per line, each ending with a line feed. */
export function runListText(lines: readonly string[]): string {
  return lines.map((line) => `${line}\n`).join('')
}
