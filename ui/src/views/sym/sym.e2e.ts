// The symmetric encryption page against the real back end.
import { execFileSync } from 'node:child_process'
import type { Locator, Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'

// AES-128-CBC of "12345678" under key and IV "9572" zero-filled to 16 bytes, PKCS#7: what
// any other tool gives for the page's defaults.
function opensslDefaults(input = '12345678'): string {
  const hex = Buffer.concat([Buffer.from('9572'), Buffer.alloc(12)]).toString('hex')
  return execFileSync('openssl', ['enc', '-aes-128-cbc', '-K', hex, '-iv', hex, '-base64', '-A'], { input, maxBuffer: 1 << 26 })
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

// Readies a paste the way the browser delivers a user's paste to a field, and returns what
// makes it. The text, the clipboard data and the element are handed to the page beforehand:
// passing megabytes through the test harness, or its first script run on an element, is a
// long task of the harness's own, not the page's.
async function readyPaste(field: Locator, text: string): Promise<() => Promise<unknown>> {
  await field.evaluate((_, value) => {
    const data = new DataTransfer()
    data.setData('text/plain', value)
    ;(window as unknown as { pasteData: DataTransfer }).pasteData = data
  }, text)
  const handle = await field.elementHandle()
  if (!handle) throw new Error('no field to paste into')
  return () =>
    handle.evaluate((el) => {
      const clipboardData = (window as unknown as { pasteData: DataTransfer }).pasteData
      el.dispatchEvent(new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true }))
    })
}

const clipboard = (app: { call<T>(pkg: string, type: string, method: string, args?: unknown[]): Promise<T> }) =>
  app.call<string>('runtime', 'Clipboard', 'GetText')

test('copy puts the output on the clipboard and says so', async ({ app, appPage }) => {
  await openSym(appPage)
  const cipher = opensslDefaults()
  await expect(output(appPage)).toHaveValue(cipher)
  await appPage.getByTestId('sym-output').getByTestId('copy-button').click()
  await expect(appPage.locator('.arco-message', { hasText: 'Copied' })).toBeVisible()
  expect(await clipboard(app)).toBe(cipher)

  // The input's clear action empties it, and so the output.
  await appPage.getByTestId('sym-input').getByTestId('clear-button').click()
  await expect(input(appPage)).toHaveValue('')
  await expect(output(appPage)).toHaveValue('')
})

test('switching the action after a failure keeps the text', async ({ appPage }) => {
  await openSym(appPage)
  await appPage.getByTestId('sym-decrypt').click()
  await expect(output(appPage)).toHaveValue('12345678')
  await input(appPage).fill('not a ciphertext')
  await expect(output(appPage)).toHaveValue(/^\{"success":false/)
  await appPage.getByTestId('sym-encrypt').click()
  await expect(input(appPage)).toHaveValue('not a ciphertext')
  await expect(output(appPage)).toHaveValue(opensslDefaults('not a ciphertext'))
})

test('a 2 MB paste reaches the output without freezing the page', async ({ app, appPage }, info) => {
  // Long tasks of the main thread, from the page's start.
  await appPage.addInitScript(() => {
    const w = window as unknown as { longTasks: { start: number; duration: number }[] }
    w.longTasks = []
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) w.longTasks.push({ start: e.startTime, duration: e.duration })
    }).observe({ type: 'longtask', buffered: true })
  })
  await appPage.reload()
  await openSym(appPage)
  await expect(output(appPage)).toHaveValue(opensslDefaults())

  const line = 'The quick brown fox jumps over the lazy dog, 0123456789.\n'
  const text = line.repeat(Math.ceil(2_000_000 / line.length)).slice(0, 2_000_000)
  await input(appPage).fill('')
  await expect(output(appPage)).toHaveValue('')
  const paste = await readyPaste(input(appPage), text)
  const started = await appPage.evaluate(() => performance.now())
  await paste()
  const outputView = appPage.getByTestId('sym-output').locator('[data-large-text]')
  await expect(outputView.locator('.ltf-row').first()).not.toBeEmpty({ timeout: 20_000 })
  const { reached, tasks } = await appPage.evaluate((from) => {
    const w = window as unknown as { longTasks: { start: number; duration: number }[] }
    return { reached: performance.now() - from, tasks: w.longTasks.filter((t) => t.start + t.duration >= from) }
  }, started)
  const longest = Math.max(0, ...tasks.map((t) => t.duration))
  // What a bare native text area costs for the same text in the same browser run.
  const bare = await appPage.evaluate((value) => {
    const area = document.createElement('textarea')
    area.style.cssText = 'position:fixed;left:0;top:0;width:700px;height:200px'
    document.body.append(area)
    const t0 = performance.now()
    area.value = value
    void area.scrollHeight
    const spent = performance.now() - t0
    area.remove()
    return spent
  }, text)
  info.annotations.push({
    type: 'figures',
    description: `2 MB paste: output after ${Math.round(reached)} ms; longest task ${Math.round(longest)} ms (${tasks.length} over 50 ms); a bare text area set once: ${Math.round(bare)} ms`,
  })
  console.log(info.annotations.at(-1)?.description)
  // Neither field holds the megabytes in a native text area (that is what froze the page).
  await expect(input(appPage)).toHaveValue('')
  await expect(output(appPage)).toHaveValue('')
  await expect(appPage.getByTestId('sym-input').locator('[data-large-text]')).toBeVisible()
  // Absolute times depend on the machine's load; the stall stays well below what the
  // bare text area alone costs in the same run.
  expect(longest).toBeLessThan(Math.max(1000, bare))

  // The whole output, not just what is drawn, is the ciphertext, and it can be copied.
  await appPage.getByTestId('sym-output').getByTestId('copy-button').click()
  await expect(appPage.locator('.arco-message', { hasText: 'Copied' })).toBeVisible()
  const copied = await clipboard(app)
  const expected = opensslDefaults(text)
  expect(copied.length).toBe(expected.length)
  expect(copied === expected).toBe(true)
})
