// Large-document figures of the JSON editor (see run.sh).
import { chromium } from 'playwright-core'
import { spawn } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'

const exe = resolve(process.env.QUORVANE_EXE ?? '../build/quorvane')
const home = mkdtempSync(join(tmpdir(), 'quorvane-bench-'))
const app = spawn(exe, [], {
  cwd: home,
  env: { ...process.env, HOME: home, LANG: 'en_US.UTF-8', QUORVANE_SHELL: 'browser', QUORVANE_LISTEN: '127.0.0.1:0', QUORVANE_NOTIFY_PORT: String(41000 + (process.pid % 2000)) },
})
const url = await new Promise((ok, fail) => {
  let out = ''
  app.stdout.on('data', (d) => {
    out += d
    const m = /serving (http:\/\/\S+)/.exec(out)
    if (m) ok(m[1])
  })
  app.on('exit', (code) => fail(new Error(`exited ${code}: ${out}`)))
})
const origin = new URL(url).origin
const token = new URL(url).searchParams.get('token')
const setClipboard = (text) =>
  fetch(`${origin}/_bridge/call`, {
    method: 'POST',
    headers: { 'X-Bridge-Token': token, 'Content-Type': 'application/json' },
    body: JSON.stringify({ id: 1, pkg: 'runtime', type: 'Clipboard', method: 'SetText', args: [text] }),
  })

/** A JSON document of about `bytes` characters, compact (one line) or indented. */
function documentOf(bytes, indent) {
  const items = []
  let size = 0
  for (let i = 0; size < bytes; i++) {
    const item = { id: i, name: `item ${i}`, price: i * 1.25, tags: ['a', 'b', `t${i % 7}`], nested: { ok: i % 2 === 0, note: null } }
    items.push(item)
    size += 110
  }
  return JSON.stringify({ items }, null, indent)
}

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] })
const page = await browser.newPage({ viewport: { width: 1000, height: 650 } })
await page.goto(url)
await page.getByTestId('menu-item-json-editor').click()
const editor = page.getByTestId('json-page').getByTestId('code-editor')
await page.waitForSelector('[data-testid=json-page] [data-ready=true]')

// Longest main-thread task between start and stop.
await page.evaluate(() => {
  window.__longest = 0
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longest = Math.max(window.__longest, e.duration)
  }).observe({ type: 'longtask', buffered: false })
})
const resetLongest = () => page.evaluate(() => (window.__longest = 0))
const longest = () => page.evaluate(() => Math.round(window.__longest))
const value = () => editor.evaluate((el) => el.quorvaneEditor.getModel().getValueLength())
const firstLine = () => editor.evaluate((el) => el.quorvaneEditor.getModel().getLineContent(1).slice(0, 40))

async function load(text) {
  await setClipboard(text)
  const t0 = Date.now()
  await page.getByTestId('json-clipboard').click()
  await page.waitForFunction((n) => document.querySelector('[data-testid=json-page] [data-testid=code-editor]').quorvaneEditor.getModel().getValueLength() === n, text.length, { timeout: 120_000 })
  await page.waitForTimeout(1000) // colouring, diagnostics
  return Date.now() - t0
}

const results = []
// 1. A 5 MB document pasted: the longest stall of the page.
{
  const text = documentOf(5 * 1024 * 1024, 2)
  await resetLongest()
  const ms = await load(text)
  results.push(`5 MB paste: shown in ${ms} ms, longest stall ${await longest()} ms (goal ≤ 1000 ms)`)
}
// 2. A 1 MB single-line document: shown without hanging colouring.
{
  const text = documentOf(1024 * 1024, 0)
  await resetLongest()
  const ms = await load(text)
  results.push(`1 MB single line: shown in ${ms} ms, longest stall ${await longest()} ms`)
}
// 3. A 20 MB compact document formatted, against JSON.parse + JSON.stringify in the same page.
{
  const text = documentOf(20 * 1024 * 1024, 0)
  await load(text)
  const reference = await page.evaluate((n) => {
    const el = document.querySelector('[data-testid=json-page] [data-testid=code-editor]')
    const source = el.quorvaneEditor.getValue()
    const t0 = performance.now()
    const out = JSON.stringify(JSON.parse(source), null, 2)
    return { ms: performance.now() - t0, length: out.length, n }
  }, text.length)
  await resetLongest()
  const t0 = Date.now()
  await page.getByTestId('json-format').click()
  await page.waitForFunction(() => document.querySelector('[data-testid=json-page] [data-testid=code-editor]').quorvaneEditor.getModel().getLineCount() > 1000, null, { timeout: 300_000 })
  await page.waitForFunction(() => document.querySelector('[data-testid=json-page] .view-lines')?.textContent?.includes('"items"'))
  const ms = Date.now() - t0
  results.push(
    `20 MB format: ${ms} ms vs JSON.parse+stringify ${Math.round(reference.ms)} ms → ${(ms / reference.ms).toFixed(2)}× (goal ≤ 3×); longest stall ${await longest()} ms; first line ${JSON.stringify(await firstLine())}; ${await value()} chars`,
  )
}
console.log(results.join('\n'))
await browser.close()
app.kill('SIGTERM')
rmSync(home, { recursive: true, force: true })
