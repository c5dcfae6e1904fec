// Rules of the timestamp converter: what the input is (milliseconds or a date-time text),
// the lenient date-time reading, and the six readings of an instant at a whole-hour offset.

export type InputKind = 'timestamp' | 'time' | 'invalid'

export interface Reading {
  kind: InputKind
  /** Milliseconds since the epoch; absent when the input is invalid. */
  ms?: number
}

/** The six row texts, in row order: milliseconds, seconds, time, date, day, week. */
export type Readings = [string, string, string, string, string, string]

/** Largest distance from the epoch a date can have, in milliseconds (±100 000 000 days). */
const MAX_INSTANT = 8.64e15
const HOUR_MS = 3_600_000
const DAY_MS = 86_400_000

/** The 25 offset labels, UTC-12:00 through UTC-00:00 to UTC+12:00. */
export const OFFSET_LABELS: readonly string[] = Array.from({ length: 25 }, (_, i) => {
  const h = i - 12
  return `UTC${h > 0 ? '+' : '-'}${String(Math.abs(h)).padStart(2, '0')}:00`
})

/** Index of the initial offset, UTC+08:00. */
export const DEFAULT_OFFSET = 20

/** Message keys of the six readings, in the order the page shows them. */
export const READING_LABELS = [
  'date.timestamp.millisecond',
  'date.timestamp.second',
  'date.timestamp.time',
  'date.timestamp.date',
  'date.timestamp.day',
  'date.timestamp.week',
] as const

/** Hours east of UTC of the offset label at this index. */
export function offsetHours(index: number): number {
  return index - 12
}

/** Tag colour per input kind. */
export const KIND_COLOUR: Record<InputKind, string> = {
  timestamp: '#168cff',
  time: '#168cff',
  invalid: '#f53f3f',
}

/** Message key of the tag per input kind. */
export const KIND_LABEL: Record<InputKind, string> = {
  timestamp: 'date.timestamp.label',
  time: 'date.timestamp.label.time',
  invalid: 'date.timestamp.label.error',
}

/**
 * Reads the input. Digits alone are milliseconds since the epoch (ten digits included:
 * they are not taken as seconds); anything else is read leniently as a local date-time.
 */
export function readInput(input: string): Reading {
  const text = input.trim()
  if (/^[0-9]+$/.test(text)) {
    const ms = Number(text)
    return ms <= MAX_INSTANT ? { kind: 'timestamp', ms } : { kind: 'invalid' }
  }
  const ms = readLenientLocal(text)
  return ms === undefined ? { kind: 'invalid' } : { kind: 'time', ms }
}

// Year, month, day, hour, minute, second: the longest run of digits each part takes.
const PART_WIDTHS = [4, 2, 2, 2, 2, 2]

/**
 * Reads text against "YYYY-MM-DD HH:mm:ss" in the machine's time zone, the lenient way:
 * each part is the next run of up to its width of digits, whatever comes before it, so
 * separators need not match ("2023/08/18", "2023-8-18"). Parts missing at the end count
 * as zero (month January, day the first). A year of one or two digits means 1969–2068.
 * Returns milliseconds since the epoch, or undefined when no part is found or a part is
 * out of range (month 13, 30 February, hour 24…).
 */
export function readLenientLocal(text: string): number | undefined {
  const parts: number[] = []
  let yearDigits = 0
  let at = 0
  for (const width of PART_WIDTHS) {
    while (at < text.length && !isDigit(text, at)) at++
    if (at >= text.length) break
    const start = at
    while (at < text.length && at - start < width && isDigit(text, at)) at++
    if (parts.length === 0) yearDigits = at - start
    parts.push(Number(text.slice(start, at)))
  }
  if (parts.length === 0) return undefined
  let [year] = parts
  const [, month = 1, day = 1, hour = 0, minute = 0, second = 0] = parts
  if (yearDigits <= 2) year += year > 68 ? 1900 : 2000
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return undefined
  if (hour > 23 || minute > 59 || second > 59) return undefined
  // setFullYear, unlike the Date constructor, keeps years below 100 as they are.
  const date = new Date(2000, 0, 1, 0, 0, 0, 0)
  date.setFullYear(year, month - 1, day)
  date.setHours(hour, minute, second, 0)
  const ms = date.getTime()
  return Number.isFinite(ms) ? ms : undefined
}

function isDigit(text: string, at: number): boolean {
  const c = text.charCodeAt(at)
  return c >= 48 && c <= 57
}

function daysInMonth(year: number, month: number): number {
  return [31, isLeap(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]
}

function isLeap(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0
}

/** Midnight UTC of a calendar day, for any year (Date.UTC maps years below 100 to 19xx). */
function utcDay(year: number, monthIndex: number, day: number): number {
  const d = new Date(0)
  d.setUTCFullYear(year, monthIndex, day)
  return d.getTime()
}

function pad(n: number, width: number): string {
  const s = String(Math.abs(n)).padStart(width, '0')
  return n < 0 ? `-${s}` : s
}

/** What a conversion shows: the kind of input, and the readings unless it is invalid. */
export interface Conversion {
  kind: InputKind
  readings?: Readings
}

/**
 * Reads the input and gives its six readings at the offset. An instant whose wall time at
 * the offset lies beyond the largest date (8 640 000 000 000 000 at UTC+08:00) is
 * invalid: it has no date to show, and the readings stay as they were.
 */
export function convert(input: string, offsetIndex: number): Conversion {
  const read = readInput(input)
  if (read.ms === undefined) return { kind: read.kind }
  if (Math.abs(read.ms + offsetHours(offsetIndex) * HOUR_MS) > MAX_INSTANT) return { kind: 'invalid' }
  return { kind: read.kind, readings: readings(read.ms, offsetIndex) }
}

/** The six readings of an instant, shown at a whole-hour offset. */
export function readings(ms: number, offsetIndex: number): Readings {
  const shifted = new Date(ms + offsetHours(offsetIndex) * HOUR_MS)
  const year = shifted.getUTCFullYear()
  const month = shifted.getUTCMonth()
  const day = shifted.getUTCDate()
  const date = `${pad(year, 4)}-${pad(month + 1, 2)}-${pad(day, 2)}`
  const time = `${pad(shifted.getUTCHours(), 2)}:${pad(shifted.getUTCMinutes(), 2)}:${pad(shifted.getUTCSeconds(), 2)}`
  const dayOfYear = Math.round((utcDay(year, month, day) - utcDay(year, 0, 1)) / DAY_MS) + 1
  return [
    String(ms),
    String(Math.floor(ms / 1000)),
    `${date} ${time}`,
    date,
    String(dayOfYear),
    String(weekOfYear(year, dayOfYear, shifted.getUTCDay())),
  ]
}

/**
 * Week of the year with weeks starting on Sunday, week 1 being the week that holds
 * 1 January; the last days of December belong to week 1 of the next year when their
 * week holds the next 1 January.
 */
export function weekOfYear(year: number, dayOfYear: number, weekday: number): number {
  const daysInYear = isLeap(year) ? 366 : 365
  if (dayOfYear + (6 - weekday) > daysInYear) return 1
  const firstWeekday = (weekday - ((dayOfYear - 1) % 7) + 7) % 7
  return Math.floor((dayOfYear - 1 + firstWeekday) / 7) + 1
}
