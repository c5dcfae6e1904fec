// Rules of the currency converter: the currency list, reading the amount, the rate
// request and its answer, and building the result rows.
import BigNumber from 'bignumber.js'
import { CURRENCIES } from './currencies'

export { CURRENCIES }

/** The public rate service, used when the settings name none. */
export const DEFAULT_CURRENCY_API = 'https://api.exchangerate-api.com'

export const INITIAL_AMOUNT = '100'
export const INITIAL_SOURCE = 'CNY'
export const INITIAL_TARGETS: readonly string[] = ['CNY', 'USD', 'EUR', 'JPY', 'GBP']

export const ALL_CODES: readonly string[] = CURRENCIES.map((c) => c.code)

const LABELS = new Map(CURRENCIES.map((c) => [c.code, c.label]))

export interface Row {
  /** Display text: the name followed by the code in parentheses, as in 人民币(CNY). */
  currency: string
  /** The rate as the service sent it. */
  rate: number
  /** The converted amount with exactly two decimals, or NaN. */
  result: string
}

/** A currency's display text; a code missing from the list shows as itself. */
export function displayText(code: string): string {
  const label = LABELS.get(code)
  return label === undefined ? code : `${label}(${code})`
}

const AMOUNT = /^\s*([+-]?)(?:0[xX]([0-9a-fA-F]*)|(\d+(?:\.\d*)?|\.\d+))/

/**
 * Reads the amount leniently: leading white space, an optional sign, then a decimal
 * number (digits with at most one point) up to the first other character; a leading
 * 0x or 0X makes the digits after it a hexadecimal integer. No digits at all (0x alone
 * included) gives NaN.
 * Money has cents, so the fraction is kept (12.9 is 12.9, not 12).
 */
export function readAmount(text: string): BigNumber {
  const match = AMOUNT.exec(text)
  if (!match || match[2] === '') return new BigNumber(NaN)
  const [, sign, hex, decimal] = match
  const magnitude = hex !== undefined ? new BigNumber(BigInt(`0x${hex}`).toString()) : new BigNumber(decimal)
  return sign === '-' ? magnitude.negated() : magnitude
}

/**
 * Rate times amount in decimal arithmetic, written with exactly two decimals, rounded
 * half up (halves away from zero); NaN when the amount is not a number.
 */
export function convertAmount(rate: number, amount: BigNumber): string {
  if (amount.isNaN()) return 'NaN'
  // A JSON number's shortest decimal form is the text the service sent.
  return new BigNumber(String(rate)).times(amount).toFixed(2, BigNumber.ROUND_HALF_UP)
}

/** The request address: the service's base address, "/v4/latest/" and the code in upper case. */
export function ratesUrl(base: string, source: string): string {
  return `${base.replace(/\/+$/, '')}/v4/latest/${encodeURIComponent(source.toUpperCase())}`
}

/**
 * Reads the service's answer: its member "rates" maps codes to rates, in the order of
 * the answer. Anything else is an unreadable answer (an error is thrown); members whose
 * value is not a finite number are left out.
 */
export function parseRates(body: string): [string, number][] {
  const answer: unknown = JSON.parse(body)
  const rates = answer !== null && typeof answer === 'object' ? (answer as Record<string, unknown>).rates : undefined
  if (rates === null || typeof rates !== 'object' || Array.isArray(rates)) throw new Error('no rates in the answer')
  return Object.entries(rates as Record<string, unknown>).filter(
    (entry): entry is [string, number] => typeof entry[1] === 'number' && Number.isFinite(entry[1]),
  )
}

/** The rows for the target codes the service knows, in target order. */
export function buildRows(rates: readonly [string, number][], targets: readonly string[], amountText: string): Row[] {
  const amount = readAmount(amountText)
  const position = new Map(targets.map((code, i) => [code, i]))
  return rates
    .filter(([code]) => position.has(code))
    .sort((a, b) => position.get(a[0])! - position.get(b[0])!)
    .map(([code, rate]) => ({ currency: displayText(code), rate, result: convertAmount(rate, amount) }))
}

export type Fetch = (url: string, init: { signal: AbortSignal }) => Promise<{ ok: boolean; text(): Promise<string> }>

/**
 * Fetches the rates for a source currency. Any network failure, non-success status or
 * unreadable answer rejects.
 */
export async function fetchRates(fetchImpl: Fetch, base: string, source: string, signal: AbortSignal): Promise<[string, number][]> {
  const response = await fetchImpl(ratesUrl(base, source), { signal })
  if (!response.ok) throw new Error('rate service answered with a failure status')
  return parseRates(await response.text())
}

export interface ConvertRequest {
  amount: string
  source: string
  targets: readonly string[]
  base: string
}

/**
 * Runs conversions so that the table shows the answer to the latest request: a new
 * request aborts the one before it, and an answer that arrives after a newer request
 * started is dropped. Busy follows the latest request.
 */
export class LatestConversion {
  private latest = 0
  private controller?: AbortController

  constructor(
    private readonly fetchImpl: Fetch,
    private readonly onRows: (rows: Row[]) => void,
    private readonly onFailure: () => void,
    private readonly onBusy: (busy: boolean) => void,
  ) {}

  /** Starts a conversion; an empty amount does nothing. Settles when it is done. */
  async run(request: ConvertRequest): Promise<void> {
    if (request.amount === '') return
    const id = ++this.latest
    this.controller?.abort()
    const controller = new AbortController()
    this.controller = controller
    this.onBusy(true)
    try {
      const rates = await fetchRates(this.fetchImpl, request.base, request.source, controller.signal)
      if (id === this.latest) this.onRows(buildRows(rates, request.targets, request.amount))
    } catch {
      if (id === this.latest) this.onFailure()
    } finally {
      if (id === this.latest) this.onBusy(false)
    }
  }

  /** Aborts a request in flight and drops its answer. */
  dispose(): void {
    this.latest++
    this.controller?.abort()
  }
}
