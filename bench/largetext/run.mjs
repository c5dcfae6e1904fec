// Large texts on the symmetric encryption page, in headless Chromium against the real
// executable (browser shell), beside a bare native text area in the same browser run.
// For each size: the time from a paste into the input to the first drawn output row, the
// longest main-thread task from the paste until the output is drawn, and the longest task
// while typing five characters at the end of the pasted text. Only the page's work is in
// the measured time: the text and the paste's clipboard data are handed to the page, and
// the pasted-into element resolved, before it starts. The bare reference is what
// the page did before: a native text area given the text, then a second one given the
// output of the same length, and typing at the end of the first.
//
//   node bench/largetext/run.mjs [MEGABYTES...]     (default: 2 20; needs /usr/bin/chromium)
import { createRequire } from 'node:module'
import { join } from 'node:path'
import { startApp, ROOT } from '../bridge/app.mjs'

// Playwright comes with the pages' development dependencies.
const { chromium } = createRequire(join(ROOT, 'ui/package.json'))('playwright-core')

const sizes = (process.argv.slice(2).length ? process.argv.slice(2) : ['2', '20']).map(Number)
const line = 'The quick brown fox jumps over the lazy dog, 0123456789.\n'
const textOf = (mb) => line.repeat(Math.ceil((mb * 1e6) / line.length)).slice(0, mb * 1e6)

const observeLongTasks = () => {
  window.__longTasks = []
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longTasks.push({ start: e.startTime, end: e.startTime + e.duration, duration: e.duration })
  }).observe({ type: 'longtask', buffered: true })
}
const longestSince = (page, from) =>
  page.evaluate((t0) => Math.max(0, ...window.__longTasks.filter((t) => t.end >= t0).map((t) => t.duration)), from)

// Hands the text to the page once, outside the measured time.
const stage = (page, text) => page.evaluate((t) => (window.__text = t), text)

// The clipboard's stand-in for a paste, filled outside the measured time (a real paste
// reads the clipboard in the browser, which the bare reference does not pay either).
// Returns how long filling it took the page.
const stageClipboard = (page) =>
  page.evaluate(() => {
    const t0 = performance.now()
    window.__clipboard = new DataTransfer()
    window.__clipboard.setData('text/plain', window.__text)
    return performance.now() - t0
  })

async function ours(page, url, mb) {
  await page.goto(url)
  await page.getByTestId('menu-item-sym').click()
  const output = page.getByTestId('sym-output')
  await output.locator('textarea').waitFor()
  const field = page.getByTestId('sym-input').locator('textarea')
  await field.fill('')
  // Resolved beforehand: the first script run on an element sets up the harness's own
  // helper script in the page, which is not the page's work.
  const handle = await field.elementHandle()
  await handle.evaluate(() => 0)
  await stage(page, textOf(mb))
  const staging = await stageClipboard(page)
  const t0 = await page.evaluate(() => performance.now())
  await handle.evaluate((el) =>
    el.dispatchEvent(new ClipboardEvent('paste', { clipboardData: window.__clipboard, bubbles: true, cancelable: true })),
  )
  await page.waitForFunction(() => document.querySelector('[data-testid="sym-output"] .ltf-row')?.textContent, null, { timeout: 300_000, polling: 50 })
  const reached = (await page.evaluate(() => performance.now())) - t0
  const pasteStall = await longestSince(page, t0)
  await page.waitForTimeout(500)
  const view = page.getByTestId('sym-input').locator('[data-large-text]')
  await view.focus()
  const t1 = await page.evaluate(() => performance.now())
  for (const c of 'abcde') await page.keyboard.press(c)
  await page.waitForTimeout(300)
  const typeStall = await longestSince(page, t1)
  return { reached, pasteStall, typeStall, staging }
}

async function bare(page, url, mb) {
  await page.goto(url)
  await stage(page, textOf(mb))
  const t0 = await page.evaluate(() => performance.now())
  await page.evaluate(async () => {
    document.body.innerHTML = '<textarea id="a" style="width:730px;height:230px"></textarea><textarea id="b" style="width:730px;height:230px"></textarea>'
    const a = document.getElementById('a')
    a.value = window.__text
    void a.scrollHeight
    await new Promise((r) => setTimeout(r, 0))
    document.getElementById('b').value = btoa(window.__text.slice(0, Math.floor(window.__text.length * 0.75)))
    void document.getElementById('b').scrollHeight
  })
  const reached = (await page.evaluate(() => performance.now())) - t0
  const pasteStall = await longestSince(page, t0)
  await page.focus('#a')
  await page.evaluate(() => document.getElementById('a').setSelectionRange(1e9, 1e9))
  const t1 = await page.evaluate(() => performance.now())
  for (const c of 'abcde') await page.keyboard.press(c)
  await page.waitForTimeout(300)
  const typeStall = await longestSince(page, t1)
  return { reached, pasteStall, typeStall }
}

const app = await startApp()
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] })
try {
  console.log('Large text on the encryption page vs a bare text area, same browser run (ms)')
  console.log('  size   field    paste->output   longest stall (paste)   longest stall (typing)')
  for (const mb of sizes) {
    const rows = {}
    for (const [name, run] of [['ours', ours], ['bare', bare]]) {
      const page = await browser.newPage({ viewport: { width: 1000, height: 650 } })
      // A bare text area given 20 MB can hold the page for minutes on a busy machine.
      page.setDefaultTimeout(600_000)
      await page.addInitScript(observeLongTasks)
      rows[name] = await run(page, app.url, mb)
      await page.close()
      const r = rows[name]
      console.log(`  ${String(mb).padStart(3)} MB  ${name.padEnd(6)} ${r.reached.toFixed(0).padStart(14)} ${r.pasteStall.toFixed(0).padStart(23)} ${r.typeStall.toFixed(0).padStart(24)}`)
    }
    const ratio = (k) => (rows.ours[k] / Math.max(1, rows.bare[k])).toFixed(2)
    console.log(`  ${String(mb).padStart(3)} MB  ours/bare: paste->output ${ratio('reached')}x, paste stall ${ratio('pasteStall')}x, typing stall ${ratio('typeStall')}x`)
    console.log(`  ${String(mb).padStart(3)} MB  not counted: the harness filled the paste's clipboard data in ${rows.ours.staging.toFixed(0)} ms`)
  }
} finally {
  await browser.close()
  await app.stop()
}
