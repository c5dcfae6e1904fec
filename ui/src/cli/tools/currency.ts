// quorvane currency AMOUNT --from CODE --to CODE[,CODE…]: the currency page's rows from the
// rate service the settings name (the page's default service without settings).
import { DEFAULT_CURRENCY_API, buildRows, fetchRates } from '@/views/currency/currency'
import { host } from '../host'
import { InputError } from '../args'
import type { Runner } from '../frame'

// A run fetches once and is never cancelled (the script engine has no AbortController).
const NEVER_ABORTED = { aborted: false } as AbortSignal

interface Fetched {
  status: number
  body: string
  error: string
}

export const run: Runner = async ({ args, options, t }) => {
  const source = (options.from as string).toUpperCase()
  const targets = (options.to as string)
    .split(',')
    .map((code) => code.trim().toUpperCase())
    .filter(Boolean)
  const base = (host.call('config.Settings.CurrencyApi', []) as string) || DEFAULT_CURRENCY_API
  let failure = ''
  const fetchImpl = async (url: string) => {
    const fetched = host.call('utils.Http.Fetch', [url]) as Fetched
    if (fetched.error) failure = fetched.error
    else if (fetched.status !== 200) failure = `HTTP ${fetched.status}`
    return { ok: !failure, text: async () => fetched.body }
  }
  let rates
  try {
    rates = await fetchRates(fetchImpl, base, source, NEVER_ABORTED)
  } catch (e) {
    throw new InputError(t('cli.currency.failed', { base, reason: failure || (e instanceof Error ? e.message : String(e)) }))
  }
  const rows = buildRows(rates, targets, args[0])
  if (rows.length === 0) throw new InputError(t('cli.currency.none', { codes: targets.join(', ') }))
  return rows.map((row) => `${row.currency}: ${row.result}`).join('\n')
}
