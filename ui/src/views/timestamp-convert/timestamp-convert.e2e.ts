// The timestamp converter page against the real executable, in a browser at UTC+8.
import type { Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'

test.use({ timezoneId: 'Asia/Shanghai' })

const row = (page: Page, i: number) => page.getByTestId(`timestamp-row-${i}`).locator('input')

test('shows the current time, reads time strings leniently and copies a reading', async ({ app, appPage: page }) => {
  const before = Date.now()
  await page.getByTestId('menu-item-timestamp-convert').click()
  const input = page.getByTestId('timestamp-input').locator('input')
  const opened = Number(await input.inputValue())
  expect(opened).toBeGreaterThanOrEqual(before)
  await expect(page.getByTestId('timestamp-kind')).toHaveText('Timestamp')
  await expect(row(page, 0)).toHaveValue(String(opened))
  await expect(row(page, 1)).toHaveValue(String(Math.floor(opened / 1000)))

  await input.fill(' 2023/8/18 8:00 ')
  await expect(page.getByTestId('timestamp-kind')).toHaveText('Time string')
  await expect(row(page, 2)).toHaveValue('2023-08-18 08:00:00')
  await page.getByTestId('timestamp-offset').click()
  await page.locator('.arco-select-option', { hasText: /^UTC-00:00$/ }).click()
  await expect(row(page, 0)).toHaveValue('1692316800000')
  await expect(row(page, 2)).toHaveValue('2023-08-18 00:00:00')
  await expect(row(page, 4)).toHaveValue('230')
  await expect(row(page, 5)).toHaveValue('33')

  // Rubbish keeps the readings and says so.
  await input.fill('not a date')
  await expect(page.getByTestId('timestamp-kind')).toHaveText('Invalid input')
  await expect(row(page, 0)).toHaveValue('1692316800000')

  await page.getByTestId('timestamp-copy-3').click()
  await expect(page.locator('.arco-message', { hasText: 'Copy success' })).toBeVisible()
  expect(await app.call('runtime', 'Clipboard', 'GetText')).toBe('2023-08-18')
})
