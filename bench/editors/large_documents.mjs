// Large documents in the JSON editor, in headless Chromium against the real executable
// (browser shell). For each case: the time until the editor holds and shows the text, and
// the longest main-thread task meanwhile (the browser's long-task observer); for the 20 MB
// format also the same browser's JSON.parse + JSON.stringify of the document, measured in
// the same page, and the ratio of the two.
//
//   bench/editors/run.sh [paste5|line1|format20 ...]   (default all; needs build/quorvane
//                                                       or $QUORVANE_EXE, /usr/bin/chromium)
import { createRequire } from 'node:module'
import { join } from 'node:path'
import { startApp, ROOT } from '../bridge/app.mjs'

const { chromium } = createRequire(join(ROOT, 'ui/package.json'))('playwright-core')
const wanted = new Set(process.argv.slice(2))
const runs = (name) => wanted.size === 0 || wanted.has(name)

/** A JSON document of about `bytes` characters, compact (one line) or indented. */
function documentOf(bytes, indent) {
  const items = []
  for (let i = 0, size = 0; size < bytes; i++, size += 110)
    items.push({ id: i, name: `item ${i}`, price: i * 1.25, tags: ['a', 'b', `t${i % 7}`], nested: { ok: i % 2 === 0, note: null } })
  return JSON.stringify({ items }, null, indent)
}

const EDITOR = '[data-testid=json-page] [data-testid=code-editor]'
const app = await startApp()
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu'],
})
const log = (line) => console.log(line)
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 650 } })
  page.on('pageerror', (e) => log(`page error: ${e.message}`))
  await page.goto(app.url)
  await page.getByTestId('menu-item-json-editor').click()
  await page.waitForSelector(`${EDITOR}[data-ready=true]`)
  await page.evaluate(() => {
    window.__longTasks = []
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__longTasks.push({ end: e.startTime + e.duration, duration: e.duration })
    }).observe({ type: 'longtask', buffered: true })
  })
  const now = () => page.evaluate(() => performance.now())
  const longestSince = (t0) =>
    page.evaluate((from) => Math.round(Math.max(0, ...window.__longTasks.filter((t) => t.end >= from).map((t) => t.duration))), t0)
  const model = (fn, arg) => page.evaluate(([selector, body, a]) => new Function('m', 'a', body)(document.querySelector(selector).quorvaneEditor.getModel(), a), [EDITOR, fn, arg])
  const language = () => model('return m.getLanguageId()')

  /** The Clipboard button with `text` on the clipboard; resolves once the editor shows it. */
  async function paste(text) {
    await app.call('runtime', 'Clipboard', 'SetText', [text])
    const t0 = await now()
    await page.getByTestId('json-clipboard').click()
    await page.waitForFunction(
      ([selector, n]) => document.querySelector(selector).quorvaneEditor.getModel().getValueLength(1) === n, // counted with LF line ends
      [EDITOR, text.length],
      { timeout: 300_000, polling: 200 },
    )
    await page.waitForFunction((selector) => document.querySelector(`${selector} .view-lines`)?.textContent?.includes('items'), EDITOR)
    const shown = (await now()) - t0
    await page.waitForTimeout(1500) // colouring and diagnostics settle
    return { t0, shown: Math.round(shown) }
  }

  if (runs('paste5')) {
    const text = documentOf(5 * 1024 * 1024, 2)
    const { t0, shown } = await paste(text)
    log(`5 MB indented paste: shown in ${shown} ms; longest main-thread task ${await longestSince(t0)} ms (goal ≤ 1000 ms); language ${await language()}`)
  }
  if (runs('line1')) {
    const text = documentOf(1024 * 1024, 0)
    const { t0, shown } = await paste(text)
    log(`1 MB single line: shown in ${shown} ms; longest main-thread task ${await longestSince(t0)} ms; language ${await language()}`)
  }
  if (runs('format20')) {
    const text = documentOf(20 * 1024 * 1024, 0)
    const loaded = await paste(text)
    log(`20 MB single line: shown in ${loaded.shown} ms; longest main-thread task ${await longestSince(loaded.t0)} ms`)
    const reference = await page.evaluate((selector) => {
      const source = document.querySelector(selector).quorvaneEditor.getValue()
      const t0 = performance.now()
      const out = JSON.stringify(JSON.parse(source), null, 2)
      return { ms: performance.now() - t0, length: out.length }
    }, EDITOR)
    const t0 = await now()
    await page.getByTestId('json-format').click()
    await page.waitForFunction((selector) => document.querySelector(selector).quorvaneEditor.getModel().getLineCount() > 1000, EDITOR, { timeout: 600_000, polling: 200 })
    await page.waitForFunction((selector) => document.querySelector(`${selector} .view-lines`)?.textContent?.includes('"items"'), EDITOR)
    const ms = (await now()) - t0
    log(
      `20 MB format: shown in ${Math.round(ms)} ms vs JSON.parse + JSON.stringify ${Math.round(reference.ms)} ms → ` +
        `${(ms / reference.ms).toFixed(2)}× (goal ≤ 3×); longest main-thread task ${await longestSince(t0)} ms; ` +
        `${await model('return m.getLineCount()')} lines`,
    )
  }
} finally {
  await browser.close()
  await app.stop()
}
