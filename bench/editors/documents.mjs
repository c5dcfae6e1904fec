// What the large-document benchmark and profile share: the documents and the page.
import { createRequire } from 'node:module'
import { join } from 'node:path'
import { ROOT } from '../bridge/app.mjs'

export const { chromium } = createRequire(join(ROOT, 'ui/package.json'))('playwright-core')

/** The JSON page's editor element. */
export const EDITOR = '[data-testid=json-page] [data-testid=code-editor]'

/** A JSON document of about `bytes` characters, compact (one line) or indented. */
export function documentOf(bytes, indent) {
  const items = []
  for (let i = 0, size = 0; size < bytes; i++, size += 110)
    items.push({ id: i, name: `item ${i}`, price: i * 1.25, tags: ['a', 'b', `t${i % 7}`], nested: { ok: i % 2 === 0, note: null } })
  return JSON.stringify({ items }, null, indent)
}

/** The benchmark's cases: name → document. */
export const CASES = {
  paste5: () => documentOf(5 * 1024 * 1024, 2),
  line1: () => documentOf(1024 * 1024, 0),
  paste20: () => documentOf(20 * 1024 * 1024, 0),
  format20: () => documentOf(20 * 1024 * 1024, 0),
}

/** Headless Chromium with the JSON editor open in a window of the default size. */
export async function openJsonEditor(url) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  })
  const page = await browser.newPage({ viewport: { width: 1000, height: 650 } })
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`))
  return { browser, page, open: async () => {
    await page.goto(url)
    await page.getByTestId('menu-item-json-editor').click()
    await page.waitForSelector(`${EDITOR}[data-ready=true]`)
  } }
}

/** Resolves once the editor holds a text of n characters (counted with LF line ends). */
export function editorHolds(page, n) {
  return page.waitForFunction(
    ([selector, length]) => document.querySelector(selector).quorvaneEditor.getModel().getValueLength(1) === length,
    [EDITOR, n],
    { timeout: 600_000, polling: 200 },
  )
}
