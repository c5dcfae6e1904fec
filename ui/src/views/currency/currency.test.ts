import { describe, expect, it, vi } from 'vitest'
import {
  ALL_CODES,
  CURRENCIES,
  INITIAL_TARGETS,
  LatestConversion,
  buildRows,
  convertAmount,
  displayText,
  parseRates,
  ratesUrl,
  readAmount,
  type Fetch,
} from './currency'

describe('currency list', () => {
  it('has 161 unique codes, the first four first and the rest alphabetical', () => {
    expect(CURRENCIES).toHaveLength(161)
    expect(new Set(ALL_CODES).size).toBe(161)
    expect(ALL_CODES.slice(0, 4)).toEqual(['CNY', 'USD', 'JPY', 'EUR'])
    expect(ALL_CODES.slice(4)).toEqual([...ALL_CODES.slice(4)].sort())
    expect(ALL_CODES.at(-1)).toBe('ZWL')
  })

  it('labels codes with their Chinese names', () => {
    expect(['CNY', 'USD', 'JPY', 'EUR', 'GBP', 'XDR'].map(displayText)).toEqual([
      '人民币(CNY)',
      '美元(USD)',
      '日元(JPY)',
      '欧元(EUR)',
      '英镑(GBP)',
      '特别提款权(XDR)',
    ])
    expect(displayText('SPL')).toBe('塞尔维亚第纳尔(SPL)')
    expect(displayText('RSD')).toBe('塞尔维亚第纳尔(RSD)')
    for (const c of CURRENCIES) expect(c.label, c.code).toMatch(/^[\u4e00-\u9fff]+$/)
  })
})

describe('amount and result', () => {
  it.each([
    // amount, rate, result
    ['100', 1, '100.00'],
    ['12.9', 1, '12.90'],
    ['12.9', 0.1388, '1.79'],
    ['1e3', 2, '2.00'],
    ['0x10', 1, '16.00'],
    ['0XfF', 1, '255.00'],
    ['  -7.5abc', 2, '-15.00'],
    ['+3', 1.5, '4.50'],
    ['.5', 3, '1.50'],
    ['5.', 3, '15.00'],
    ['1.005', 1, '1.01'], // half up on the exact decimal, not on the binary double
    ['-1.005', 1, '-1.01'],
    ['0.125', 1, '0.13'],
    ['3', 0.1, '0.30'],
    ['123456789012345678901234567890', 1, '123456789012345678901234567890.00'],
    ['abc', 1, 'NaN'],
    ['', 1, 'NaN'],
    ['-', 1, 'NaN'],
    ['x5', 1, 'NaN'],
    ['0x', 1, 'NaN'],
    ['0xg', 1, 'NaN'],
  ])('amount %j at rate %d gives %j', (amount, rate, result) => {
    expect(convertAmount(rate, readAmount(amount))).toBe(result)
  })
})

describe('rate answers', () => {
  it('builds the request address', () => {
    expect(ratesUrl('https://rates.example', 'cny')).toBe('https://rates.example/v4/latest/CNY')
    expect(ratesUrl('http://127.0.0.1:8080/', 'USD')).toBe('http://127.0.0.1:8080/v4/latest/USD')
  })

  it('reads rates in answer order and drops members that are not numbers', () => {
    expect(parseRates('{"base":"CNY","rates":{"CNY":1,"USD":0.14,"BAD":"x","NUL":null}}')).toEqual([
      ['CNY', 1],
      ['USD', 0.14],
    ])
  })

  it.each(['', 'rubbish', '<html>', '[]', 'null', '{}', '{"rates":[1,2]}', '{"rates":"x"}', '{"rates":null}'])(
    'refuses the answer %j',
    (body) => {
      expect(() => parseRates(body)).toThrow()
    },
  )

  it('lists known targets in target order with the rate as received', () => {
    const rates: [string, number][] = [
      ['CNY', 1],
      ['EUR', 0.128],
      ['GBP', 0.11],
      ['JPY', 20.5],
      ['USD', 0.1388],
      ['AUD', 0.21],
    ]
    expect(buildRows(rates, INITIAL_TARGETS, '100')).toEqual([
      { currency: '人民币(CNY)', rate: 1, result: '100.00' },
      { currency: '美元(USD)', rate: 0.1388, result: '13.88' },
      { currency: '欧元(EUR)', rate: 0.128, result: '12.80' },
      { currency: '日元(JPY)', rate: 20.5, result: '2050.00' },
      { currency: '英镑(GBP)', rate: 0.11, result: '11.00' },
    ])
    expect(buildRows(rates, ['XDR', 'USD'], '1').map((r) => r.currency)).toEqual(['美元(USD)'])
    expect(buildRows(rates, ALL_CODES, 'x').every((r) => r.result === 'NaN')).toBe(true)
  })
})

describe('latest conversion wins', () => {
  interface Pending {
    url: string
    signal: AbortSignal
    resolve: (body: string, ok?: boolean) => void
    reject: (e: Error) => void
  }

  function setup() {
    const pending: Pending[] = []
    const fetchImpl: Fetch = (url, { signal }) =>
      new Promise((resolve, reject) => {
        pending.push({
          url,
          signal,
          resolve: (body, ok = true) => resolve({ ok, text: async () => body }),
          reject,
        })
      })
    const shown: string[][] = []
    const onFailure = vi.fn()
    const busy: boolean[] = []
    const runner = new LatestConversion(
      fetchImpl,
      (rows) => shown.push(rows.map((r) => `${r.currency} ${r.result}`)),
      onFailure,
      (b) => busy.push(b),
    )
    return { pending, shown, onFailure, busy, runner }
  }

  const request = (amount: string, source = 'CNY') => ({ amount, source, targets: ['USD'], base: 'http://rates.test' })

  it('shows the latest answer even when an earlier one arrives later', async () => {
    const { pending, shown, busy, runner } = setup()
    const first = runner.run(request('1'))
    const second = runner.run(request('2', 'usd'))
    expect(pending.map((p) => p.url)).toEqual(['http://rates.test/v4/latest/CNY', 'http://rates.test/v4/latest/USD'])
    expect(pending[0].signal.aborted).toBe(true)
    pending[1].resolve('{"rates":{"USD":1}}')
    await second
    pending[0].resolve('{"rates":{"USD":0.14}}')
    await first
    expect(shown).toEqual([['美元(USD) 2.00']])
    expect(busy).toEqual([true, true, false])
  })

  it('reports a failure and keeps the rows; an empty amount sends nothing', async () => {
    const { pending, shown, onFailure, busy, runner } = setup()
    await runner.run(request(''))
    expect(pending).toHaveLength(0)
    const failing = [
      () => pending.at(-1)!.resolve('{"rates":{"USD":1}}', false),
      () => pending.at(-1)!.resolve('not json'),
      () => pending.at(-1)!.reject(new TypeError('network')),
    ]
    for (const fail of failing) {
      const run = runner.run(request('5'))
      fail()
      await run
    }
    expect(onFailure).toHaveBeenCalledTimes(3)
    expect(shown).toEqual([])
    expect(busy).toEqual([true, false, true, false, true, false])
  })
})
