// Rules of the base converter: reading a value written in one radix and writing it in
// others, exactly, with 20 decimal places for fractions.
//
// Values are kept as a sign and an integer count of 10^-20 units, which is exact for
// everything a reading can produce (each reading is rounded to 20 decimal places).
// The arithmetic runs on the engine's native big integers: a 10,000-digit value takes
// milliseconds, where a digit-array library takes seconds.

export const MIN_RADIX = 2
export const MAX_RADIX = 36
export const DIGITS = '0123456789abcdefghijklmnopqrstuvwxyz'

/** Places kept after the point, in decimal for readings and in the target radix for writing. */
export const FRACTION_PLACES = 20
/** Largest decimal exponent a value may have; larger values overflow to Infinity. */
export const MAX_EXPONENT = 10_000_000

export const INITIAL_VALUE = '1000'
export const INITIAL_SOURCE = 10
export const INITIAL_TARGETS: readonly number[] = [2, 8, 10, 16, 32]

/** Every radix from 2 to 36, in ascending order. */
export const RADICES: readonly number[] = Array.from({ length: MAX_RADIX - MIN_RADIX + 1 }, (_, i) => i + MIN_RADIX)

export type Value = { kind: 'nan' } | { kind: 'infinity'; negative: boolean } | { kind: 'finite'; negative: boolean; units: bigint }

export interface Row {
  radix: number
  text: string
}

export interface ConvertRequest {
  value: string
  source: number
  targets: number[]
}

const SCALE = 10n ** BigInt(FRACTION_PLACES)
const NAN: Value = { kind: 'nan' }

/**
 * How many characters of a converted value the table shows. Laying out millions of digits
 * would freeze the page for seconds (1e999999 written in five radices is over 5 million
 * characters); the whole value is still there to copy.
 */
export const SHOWN_CHARS = 10_000

/** The part of a converted value the table shows: all of it, or its start and an ellipsis. */
export function shownText(text: string): string {
  return text.length <= SHOWN_CHARS ? text : `${text.slice(0, SHOWN_CHARS)}…`
}

/** The radix options: "16" followed by the word for base, without a space ("16Base"). */
export function radixOptions(baseWord: string): { value: number; label: string }[] {
  return RADICES.map((radix) => ({ value: radix, label: `${radix}${baseWord}` }))
}

/** The rows for a value: one per target radix, in target order; undefined for an empty value. */
export function convertRows(value: string, source: number, targets: readonly number[]): Row[] | undefined {
  if (value === '') return undefined
  const read = readValue(value, source)
  return targets.map((radix) => ({ radix, text: writeValue(read, radix) }))
}

/** Rounds n / d to the nearest integer, halves away from zero (n, d ≥ 0). */
function divideHalfUp(n: bigint, d: bigint): bigint {
  const q = n / d
  return (n % d) * 2n >= d ? q + 1n : q
}

/** Reads a string of digits of one radix (all valid) as an integer, halving long strings. */
function parseDigits(digits: string, radix: number): bigint {
  if (digits.length <= 10) return BigInt(parseInt(digits, radix))
  if (radix === 10) return BigInt(digits)
  if (radix === 16) return BigInt(`0x${digits}`)
  if (radix === 8) return BigInt(`0o${digits}`)
  if (radix === 2) return BigInt(`0b${digits}`)
  const half = digits.length >> 1
  const low = digits.length - half
  return parseDigits(digits.slice(0, half), radix) * BigInt(radix) ** BigInt(low) + parseDigits(digits.slice(half), radix)
}

const PREFIX_RADIX: Record<string, number> = { x: 16, b: 2, o: 8 }

/**
 * Reads a value written in a radix from 2 to 36:
 * - white space around it and one leading "+" are dropped;
 * - "Infinity", "-Infinity" and "NaN" stand for themselves (no radix reads these mixed-case
 *   words as digits);
 * - a prefix 0x, 0b or 0o (either case, after an optional "-") is dropped when it names the
 *   radix; in radix 10 any of them is accepted and the rest is read in the radix it names;
 * - radix 10 reads decimal notation with an optional exponent, rounded to 20 places;
 * - other radices read their digits with at most one point, letters in either case but not
 *   both in one value, a fraction rounded half up to 20 decimal places;
 * - anything else is not a number.
 */
export function readValue(input: string, radix: number): Value {
  let text = input.trim()
  if (text.startsWith('+')) text = text.slice(1)
  if (/^-?Infinity$/.test(text)) return { kind: 'infinity', negative: text.startsWith('-') }
  if (/^-?NaN$/.test(text)) return NAN
  const negative = text.startsWith('-')
  if (negative) text = text.slice(1)
  const prefix = /^0([xbo])(?=[0-9a-z.])/i.exec(text)
  if (prefix) {
    const named = PREFIX_RADIX[prefix[1].toLowerCase()]
    if (radix === 10 || named === radix) {
      radix = named
      text = text.slice(2)
    }
  }
  return radix === 10 ? readDecimal(text, negative) : readRadix(text, radix, negative)
}

function finite(negative: boolean, units: bigint): Value {
  return { kind: 'finite', negative, units }
}

function readDecimal(text: string, negative: boolean): Value {
  const match = /^(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$/.exec(text)
  if (!match || (match[1] === '' && !match[2])) return NAN
  const whole = match[1]
  const fraction = match[2] ?? ''
  const digits = (whole + fraction).replace(/^0+/, '')
  if (digits === '') return finite(negative, 0n)
  // The exponent is kept as a number: anything beyond the limit overflows or underflows.
  const exponent = match[3] === undefined ? 0 : Number(match[3])
  // Decimal exponent of the leading digit: digits × 10^(exponent − fraction length).
  const shift = exponent - fraction.length
  const leading = digits.length - 1 + shift
  if (leading > MAX_EXPONENT) return { kind: 'infinity', negative }
  if (leading < -FRACTION_PLACES - 1) return finite(negative, 0n)
  const mantissa = BigInt(digits)
  const scale = shift + FRACTION_PLACES
  const units = scale >= 0 ? mantissa * 10n ** BigInt(scale) : divideHalfUp(mantissa, 10n ** BigInt(-scale))
  return finite(negative, units)
}

function readRadix(text: string, radix: number, negative: boolean): Value {
  // Letters may be written in either case, but one value may not mix them.
  if (/[a-z]/.test(text) && /[A-Z]/.test(text)) return NAN
  const lower = text.toLowerCase()
  const allowed = DIGITS.slice(0, radix)
  const point = lower.indexOf('.')
  const whole = point < 0 ? lower : lower.slice(0, point)
  const fraction = point < 0 ? '' : lower.slice(point + 1)
  if (whole === '' && fraction === '') return NAN
  for (const c of whole + fraction) if (!allowed.includes(c)) return NAN
  let units = (whole === '' ? 0n : parseDigits(whole, radix)) * SCALE
  if (fraction !== '') {
    const denominator = BigInt(radix) ** BigInt(fraction.length)
    units += divideHalfUp(parseDigits(fraction, radix) * SCALE, denominator)
  }
  return finite(negative, units)
}

/**
 * Writes a value in a radix: "NaN", "Infinity" or "-Infinity" for the special values;
 * radix 10 in plain notation; other radices with the whole part in full and at most 20
 * fraction digits of that radix, rounded half up, trailing zeros dropped; lower-case
 * letters; a minus sign only on non-zero values.
 */
export function writeValue(value: Value, radix: number): string {
  if (value.kind === 'nan') return 'NaN'
  if (value.kind === 'infinity') return value.negative ? '-Infinity' : 'Infinity'
  let whole = value.units / SCALE
  const rest = value.units % SCALE
  let fraction = ''
  if (rest !== 0n) {
    const big = BigInt(radix)
    const places = big ** BigInt(FRACTION_PLACES)
    let digits = divideHalfUp(rest * places, SCALE)
    if (digits === places) {
      whole += 1n
      digits = 0n
    }
    fraction = digits.toString(radix).padStart(FRACTION_PLACES, '0').replace(/0+$/, '')
  }
  if (whole === 0n && fraction === '') return '0'
  const text = fraction === '' ? whole.toString(radix) : `${whole.toString(radix)}.${fraction}`
  return value.negative ? `-${text}` : text
}
