// The base converter page against the real executable.
import type { Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'

const values = (page: Page) => page.getByTestId('base-table').locator('tbody tr td:nth-child(2)')

test('converts the initial value, follows the source radix and stays responsive with 10,000 digits', async ({ appPage: page }) => {
  await page.getByTestId('menu-item-base-convert').click()
  await expect(page.getByTestId('base-convert-page')).toBeVisible()
  // The first answer also waits for the page's code and its worker to load.
  await expect(values(page)).toHaveText(['1111101000', '1750', '1000', '3e8', 'v8'], { timeout: 15_000 })

  await page.getByTestId('base-source').click()
  await page.locator('.arco-select-option:not(.arco-select-option-multiple)', { hasText: /^16Base$/ }).click()
  const value = page.getByTestId('base-value').locator('input')
  await value.fill('FF')
  await expect(values(page)).toHaveText(['11111111', '377', '255', 'ff', '7v'])
  await value.fill('fF')
  await expect(values(page)).toHaveText(['NaN', 'NaN', 'NaN', 'NaN', 'NaN'])

  const digits = '9'.repeat(10_000)
  await value.fill(digits)
  await expect(values(page).nth(3)).toHaveText(digits)
  // The page still answers input at once.
  await value.fill('10')
  await expect(values(page)).toHaveText(['10000', '20', '16', '10', 'g'])
})
