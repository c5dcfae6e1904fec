// The currency page against the real executable, with a local rate service named in the
// settings (the page's content policy must let it through).
import { createServer, type Server } from 'node:http'
import type { AddressInfo } from 'node:net'
import type { Page } from '@playwright/test'
import { test as base, expect, startApp, type RunningApp } from '../../../e2e/fixtures'

// Rates per source currency, in an order of their own; a source missing here fails.
const RATES: Record<string, Record<string, number>> = {
  CNY: { AUD: 0.21, CNY: 1, GBP: 0.11, USD: 0.1388, JPY: 20.5, EUR: 0.128, XYZ: 3 },
  USD: { USD: 1, CNY: 7.2 },
}

const test = base.extend<{ rates: { url: string; requests: string[] }; app: RunningApp }>({
  rates: async ({}, use) => {
    const requests: string[] = []
    const server: Server = createServer((req, res) => {
      requests.push(req.url ?? '')
      const code = /^\/v4\/latest\/([A-Z]+)$/.exec(req.url ?? '')?.[1] ?? ''
      res.setHeader('Access-Control-Allow-Origin', '*')
      if (code === 'EUR') {
        res.setHeader('Content-Type', 'text/html')
        res.end('<html>rubbish</html>')
      } else if (RATES[code]) {
        res.setHeader('Content-Type', 'application/json')
        res.end(JSON.stringify({ base: code, rates: RATES[code] }))
      } else {
        res.statusCode = 500
        res.end('{}')
      }
    })
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
    await use({ url: `http://127.0.0.1:${(server.address() as AddressInfo).port}`, requests })
    await new Promise((resolve) => server.close(resolve))
  },
  app: async ({ rates }, use) => {
    const app = await startApp({ settings: { currencyApi: rates.url } })
    await use(app)
    await app.stop()
  },
})

const column = (page: Page, n: number) => page.getByTestId('currency-table').locator(`tbody tr td:nth-child(${n})`)

async function chooseSource(page: Page, code: string) {
  await page.getByTestId('currency-source').click()
  await page
    .locator('.arco-select-option:not(.arco-select-option-multiple)', { hasText: `(${code})` })
    .first()
    .click()
}

test('converts with the service from the settings, keeps rows on failures and converts all on Select All', async ({ app, page, rates }) => {
  await page.goto(app.url)
  await page.getByTestId('menu-item-currency').click()
  // The first answer also waits for the page's code to load (slow on a busy machine).
  await expect.poll(() => rates.requests.length, { timeout: 30_000 }).toBeGreaterThan(0)
  await expect(column(page, 1)).toHaveText(['人民币(CNY)', '美元(USD)', '欧元(EUR)', '日元(JPY)', '英镑(GBP)'], { timeout: 30_000 })
  await expect(column(page, 2)).toHaveText(['1', '0.1388', '0.128', '20.5', '0.11'])
  await expect(column(page, 3)).toHaveText(['100.00', '13.88', '12.80', '2050.00', '11.00'])
  expect(rates.requests[0]).toBe('/v4/latest/CNY')

  // The amount is a decimal number, rounded half up to cents.
  const amount = page.getByTestId('currency-amount').locator('input')
  await amount.fill('12.9')
  await expect(column(page, 3)).toHaveText(['12.90', '1.79', '1.65', '264.45', '1.42'])
  await amount.fill('abc')
  await expect(column(page, 3)).toHaveText(['NaN', 'NaN', 'NaN', 'NaN', 'NaN'])
  await amount.fill('100')
  await expect(column(page, 3).first()).toHaveText('100.00')

  // A failing service and an unreadable answer: a toast each, the rows stay.
  for (const code of ['JPY', 'EUR']) {
    await chooseSource(page, code)
    await expect(page.locator('.arco-message', { hasText: 'Convert Failed' }).last()).toBeVisible()
    await expect(column(page, 3)).toHaveText(['100.00', '13.88', '12.80', '2050.00', '11.00'])
  }

  await chooseSource(page, 'CNY')
  await page.getByTestId('currency-targets').click()
  await page.getByTestId('currency-select-all').click()
  await page.getByTestId('currency-table').click()
  await expect(page.getByTestId('currency-select-all')).toBeHidden()
  // Changing the targets alone keeps the rows; Convert lists every code the service knows.
  await expect(column(page, 1)).toHaveCount(5)
  await page.getByTestId('currency-convert').click()
  await expect(column(page, 1)).toHaveText(['人民币(CNY)', '美元(USD)', '日元(JPY)', '欧元(EUR)', '澳大利亚元(AUD)', '英镑(GBP)'])
})
