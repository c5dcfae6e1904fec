// The symmetric encryption page against the real back end.
import { execFileSync } from 'node:child_process'
import type { Locator, Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'

// AES-128-CBC of "12345678" under key and IV "9572" zero-filled to 16 bytes, PKCS#7: what
// any other tool gives for the page's defaults.
function opensslDefaults(): string {
  const hex = Buffer.concat([Buffer.from('9572'), Buffer.alloc(12)]).toString('hex')
  return execFileSync('openssl', ['enc', '-aes-128-cbc', '-K', hex, '-iv', hex, '-base64', '-A'], { input: '12345678' })
    .toString()
    .trim()
}

// Through the sidebar, as a user would (a bare hash change can race the router's first
// navigation to the home page).
async function openSym(page: Page) {
  await page.getByTestId('menu-item-sym').click()
  await expect(page.getByTestId('sym-page')).toBeVisible()
}

const output = (page: Page) => page.getByTestId('sym-output').locator('textarea')
const input = (page: Page) => page.getByTestId('sym-input').locator('textarea')

async function choose(page: Page, select: Locator, label: string) {
  await select.click()
  await page.locator('.arco-select-option', { hasText: new RegExp(`^${label}$`) }).click()
}

test('the defaults encrypt at once, and switching to decrypt gives the text back', async ({ appPage }) => {
  await openSym(appPage)
  const cipher = opensslDefaults()
  await expect(output(appPage)).toHaveValue(cipher)
  await expect(input(appPage)).toHaveValue('12345678')

  await appPage.getByTestId('sym-decrypt').click()
  await expect(input(appPage)).toHaveValue(cipher)
  await expect(output(appPage)).toHaveValue('12345678')

  // And back: the plaintext moves into the input and is encrypted again.
  await appPage.getByTestId('sym-encrypt').click()
  await expect(input(appPage)).toHaveValue('12345678')
  await expect(output(appPage)).toHaveValue(cipher)

  // Clearing the input clears the output.
  await input(appPage).fill('')
  await expect(output(appPage)).toHaveValue('')
})

test('ECB hides the IV and keeps it; only AES shows the key size', async ({ appPage }) => {
  await openSym(appPage)
  const defaults = opensslDefaults()
  await expect(output(appPage)).toHaveValue(defaults)
  await appPage.getByTestId('sym-iv').locator('input').fill('abcd')
  await expect(output(appPage)).not.toHaveValue(defaults)
  const cbc = await output(appPage).inputValue()

  await choose(appPage, appPage.getByTestId('sym-mode'), 'ECB')
  await expect(appPage.getByTestId('sym-iv-item')).toHaveCount(0)
  await expect(output(appPage)).not.toHaveValue(cbc)

  await choose(appPage, appPage.getByTestId('sym-mode'), 'CBC')
  await expect(appPage.getByTestId('sym-iv').locator('input')).toHaveValue('abcd')
  await expect(output(appPage)).toHaveValue(cbc)

  await expect(appPage.getByTestId('sym-keylen')).toContainText('128 bit')
  await choose(appPage, appPage.getByTestId('sym-algo'), 'DES')
  await expect(appPage.getByTestId('sym-keylen-item')).toHaveCount(0)
})

test('a CAST5 key of 32 characters shows the reply with the error', async ({ appPage }) => {
  await openSym(appPage)
  await choose(appPage, appPage.getByTestId('sym-algo'), 'CAST5')
  // The default key is fitted to 16 bytes and works.
  await expect(output(appPage)).toHaveValue(/^[A-Za-z0-9+/]{22}==$/)

  await appPage.getByTestId('sym-key').locator('input').fill('k'.repeat(32))
  await expect(output(appPage)).toHaveValue('{"success":false,"message":"CAST5: keys must be 16 bytes"}')
})

test('hex output, the key tip, and a decryption error shown as the reply', async ({ appPage }) => {
  await openSym(appPage)
  await choose(appPage, appPage.getByTestId('sym-output-type'), 'HEX')
  await expect(output(appPage)).toHaveValue(/^[0-9a-f]{32}$/)

  await appPage.getByTestId('sym-key-tip').hover()
  await expect(appPage.locator('.arco-popover-popup-content')).toContainText('it will be automatically padded with 0')

  await appPage.getByTestId('sym-decrypt').click()
  await expect(output(appPage)).toHaveValue('12345678')
  await input(appPage).fill('zz')
  await expect(output(appPage)).toHaveValue(/^\{"success":false,"message":"outputType:/)
})
