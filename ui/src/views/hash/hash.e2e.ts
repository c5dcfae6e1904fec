// The Hash & Checksum page against the real executable: a text and a file hashed by the
// back end, HMAC, forms of output.
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { test, expect } from '../../../e2e/fixtures'

test('hashes a text as typed, keyed and in the chosen form, and a chosen file', async ({ appPage: page, app }) => {
  await page.getByTestId('menu-item-hash').click()
  await expect(page.getByTestId('page-title')).toHaveText('Hash & Checksum')
  await page.getByTestId('hash-input').locator('textarea').fill('abc')
  await expect(page.getByTestId('hash-row-SHA-256')).toContainText('ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad')
  await expect(page.getByTestId('hash-row-CRC-32')).toContainText('352441c2')
  await expect(page.getByTestId('hash-rows').locator('tbody tr')).toHaveCount(10)

  await page.getByTestId('hash-hmac').click()
  await page.getByTestId('hash-key').locator('input').fill('Jefe')
  await page.getByTestId('hash-input').locator('textarea').fill('what do ya want for nothing?')
  await expect(page.getByTestId('hash-row-SHA-256')).toContainText('5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843')
  await expect(page.getByTestId('hash-row-CRC-32')).toHaveCount(0)
  await page.getByTestId('hash-hmac').click()

  const file = join(app.home, 'data.bin')
  writeFileSync(file, 'abc')
  const asked = page.waitForEvent('dialog').then((d) => d.accept(file))
  await page.getByTestId('hash-choose').click()
  await asked
  await expect(page.getByTestId('hash-file')).toContainText('data.bin')
  await expect(page.getByTestId('hash-row-MD5')).toContainText('900150983cd24fb0d6963f7d28e17f72')

  await page.getByTestId('hash-format').click()
  await page.locator('.arco-select-option', { hasText: /^Base64$/ }).click()
  await expect(page.getByTestId('hash-row-SHA-256')).toContainText('ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=')
})
