// Copy and paste as a user meets them: every output a user would copy has a copy button
// that confirms it in a toast, and in the browser form the clipboard is the browser's
// own, read with its permission.
import { createServer } from 'node:http'
import type { AddressInfo } from 'node:net'
import type { Locator, Page } from '@playwright/test'
import { test, expect, startApp } from './fixtures'
import { editorText, readyEditor } from './editor'

const browserClipboard = (page: Page) => page.evaluate(() => navigator.clipboard.readText())

const open = (page: Page, name: string) => page.getByTestId(`menu-item-${name}`).click()

/** Clicks a copy button and answers what reached the browser's clipboard, after the toast. */
async function copy(page: Page, button: Locator, toast = 'Copied'): Promise<string> {
  await page.evaluate(() => navigator.clipboard.writeText('(nothing copied)'))
  await button.click()
  await expect.poll(() => browserClipboard(page)).not.toBe('(nothing copied)')
  await expect(page.locator('.arco-message', { hasText: toast }).last()).toBeVisible()
  return browserClipboard(page)
}

test("the browser form copies to and reads from the browser's clipboard", async ({ app, appPage: page }) => {
  await open(page, 'url-coder')
  await page.getByTestId('url-input').locator('textarea').fill('a b&c')
  expect(await copy(page, page.getByTestId('url-output').getByTestId('copy-button'))).toBe('a%20b%26c')

  // What the user copied elsewhere is what the Clipboard button and the launcher get.
  await page.evaluate(() => navigator.clipboard.writeText('{"from":"browser"}'))
  await open(page, 'json-editor')
  const editor = await readyEditor(page, page.getByTestId('json-page'))
  await page.getByTestId('json-clipboard').click()
  await expect.poll(() => editorText(editor)).toBe('{"from":"browser"}')
  expect(await app.call('runtime', 'Clipboard', 'GetText')).toBe('{"from":"browser"}')
})

test.describe("without the browser's permission", () => {
  test.use({ permissions: [] })

  test('reading and copying say the clipboard is not available, and change nothing', async ({ appPage: page }) => {
    await open(page, 'json-editor')
    const editor = await readyEditor(page, page.getByTestId('json-page'))
    const before = await editorText(editor)
    await page.getByTestId('json-clipboard').click()
    await expect(page.locator('.arco-message')).toContainText("The browser's clipboard is not available: ")
    expect(await editorText(editor)).toBe(before)

    await open(page, 'url-coder')
    await page.getByTestId('url-input').locator('textarea').fill('a b')
    await page.getByTestId('url-output').getByTestId('copy-button').click()
    await expect(page.locator('.arco-message', { hasText: 'Copy failed' })).toBeVisible()
    await expect(page.locator('.arco-message', { hasText: /not available: .*writeText/ })).toBeVisible()
  })
})

test('every output a user would copy has a copy button', async ({ page }) => {
  test.setTimeout(120_000)
  // A rate service on this machine for the currency rows.
  const rates = createServer((_, res) => {
    res.setHeader('Access-Control-Allow-Origin', '*')
    res.setHeader('Content-Type', 'application/json')
    res.end(JSON.stringify({ rates: { CNY: 1, USD: 0.1388 } }))
  })
  await new Promise<void>((resolve) => rates.listen(0, '127.0.0.1', resolve))
  const app = await startApp({ settings: { locale: 'en-US', currencyApi: `http://127.0.0.1:${(rates.address() as AddressInfo).port}` } })
  try {
    await page.goto(app.url)

    await open(page, 'base-convert')
    expect(await copy(page, page.getByTestId('base-copy-16'))).toBe('3e8')

    await open(page, 'timestamp-convert')
    await page.getByTestId('timestamp-input').locator('input').fill('0')
    expect(await copy(page, page.getByTestId('timestamp-copy-2'), 'Copy success')).toMatch(/^1970-01-01 \d\d:00:00$/)

    await open(page, 'currency')
    await expect(page.getByTestId('currency-table')).toContainText('13.88')
    expect(await copy(page, page.getByTestId('currency-copy-1'))).toBe('13.88')

    await open(page, 'cron-executor')
    await expect(page.getByTestId('cron-runs')).not.toBeEmpty()
    expect(await copy(page, page.getByTestId('cron-copy'))).toBe(await page.getByTestId('cron-runs').innerText())

    await open(page, 'regex')
    await expect(page.getByTestId('regex-output').locator('textarea')).toHaveValue(/^Android-4\.0\n/)
    expect(await copy(page, page.getByTestId('regex-output').getByTestId('copy-button'))).toMatch(/^Android-4\.0\nAndroid-4\.1\n/)
    await page.getByTestId('regex-tree').locator('.arco-tree-node', { hasText: '$1: Android' }).first().hover()
    expect(await copy(page, page.getByTestId('regex-copy-m0-1'))).toBe('Android')

    await open(page, 'base64Text')
    expect(await copy(page, page.getByTestId('base64-text-output').getByTestId('copy-button'))).toBe(
      'SSBhbSB0aGUgYmFzZTY0IHRleHQgZW5jb2RlciBvZiBxdW9ydmFuZQ==',
    )

    await open(page, 'base64Image')
    const picture = await page.getByTestId('base64-image-text').locator('textarea').inputValue()
    expect(await copy(page, page.getByTestId('base64-image-text').getByTestId('copy-button'))).toBe(picture)

    await open(page, 'qrcode')
    expect(await copy(page, page.getByTestId('qrcode-text').getByTestId('copy-button'))).toBe('I am the qrcode generator of quorvane😁')

    // The editors: the whole document, from the header.
    for (const [name, prefix] of [
      ['json-editor', 'json'],
      ['sql-editor', 'sql'],
      ['xml-format', 'xml'],
    ]) {
      await open(page, name)
      const editor = await readyEditor(page, page.getByTestId(`${prefix}-page`))
      const whole = await editorText(editor)
      expect(whole.length).toBeGreaterThan(100)
      expect(await copy(page, page.getByTestId(`${prefix}-copy`))).toBe(whole)
    }

    // The statistics table as tab-separated text, titles first (no repository chosen: no rows).
    await open(page, 'git-statistics')
    expect(await copy(page, page.getByTestId('git-copy'))).toBe('Author\tAdd line\tDelete line\tCommit count')
  } finally {
    await app.stop()
    await new Promise((resolve) => rates.close(resolve))
  }
})
