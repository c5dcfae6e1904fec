// The UUID / ULID page against the real executable.
import { test, expect } from '../../../e2e/fixtures'

test('generates in the chosen form and decodes the standard example', async ({ appPage: page }) => {
  await page.getByTestId('menu-item-uuid').click()
  await expect(page.getByTestId('page-title')).toHaveText('UUID / ULID')
  const output = page.getByTestId('uuid-output').locator('textarea')
  await expect(output).toHaveValue(/^([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\n){4}[0-9a-f-]{36}$/)

  await page.getByTestId('uuid-kind-v7').click()
  await page.getByTestId('uuid-upper').click()
  await page.getByTestId('uuid-hyphens').click()
  await expect(output).toHaveValue(/^([0-9A-F]{12}7[0-9A-F]{19}\n){4}[0-9A-F]{32}$/)

  await page.getByTestId('uuid-decode-input').locator('input').fill('017F22E2-79B0-7CC3-98C4-DC0C0C07398F')
  await expect(page.getByTestId('uuid-decoded-version')).toContainText('7')
  await expect(page.getByTestId('uuid-decoded-variant')).toContainText('RFC 9562')
  await expect(page.getByTestId('uuid-decoded-time')).toContainText('2022-02-2')
  await page.getByTestId('uuid-decode-input').locator('input').fill('017F22E2-79B0')
  await expect(page.getByTestId('uuid-decode-error')).toContainText('hyphens')
})
