// Large documents in the JSON ⇄ YAML and HTML entities pages, in headless Chromium against
// the real executable (browser shell). For each case and round: the time from handing the
// page its 20 MB input until the result is shown, and the longest main-thread stall
// meanwhile, both as the browser's long-task entries and as the longest gap between
// drawn frames. Beside them, the same conversion by Python (PyYAML's safe_dump, the
// standard library's html.unescape) on the same text in the same run, as a reference of
// the work itself. Goals: shown within 3 s, no stall over 200 ms.
//
//   bench/tools/run.sh pages        (ROUNDS=3; needs build/quorvane or $QUORVANE_EXE, /usr/bin/chromium)
import { spawnSync } from 'node:child_process'
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { createRequire } from 'node:module'
import { ROOT, median, startApp } from '../bridge/app.mjs'

// Playwright comes with the pages' development dependencies.
const { chromium } = createRequire(join(ROOT, 'ui/package.json'))('playwright-core')

/** A compact JSON document of about `bytes` characters: a list of small records. */
function documentOf(bytes) {
  const items = []
  for (let i = 0, size = 0; size < bytes; i++, size += 110)
    items.push({ id: i, name: `item ${i}`, price: i * 1.25, tags: ['a', 'b', `t${i % 7}`], nested: { ok: i % 2 === 0, note: null } })
  return JSON.stringify({ items })
}

const rounds = Number(process.env.ROUNDS ?? 3)
const MB20 = 20 * 1024 * 1024
const folder = mkdtempSync(join(tmpdir(), 'quorvane-pages-bench-'))

/** HTML text with named, decimal and hexadecimal references, about `bytes` long. */
function htmlOf(bytes) {
  const line = '&lt;p class=&quot;note&quot;&gt;Caf&eacute; &amp; cr&egrave;me &#169; 2026 &#x1F600; &notin; &hellip;&lt;/p&gt;\n'
  return line.repeat(Math.ceil(bytes / line.length))
}

/** Seconds Python takes for the conversion of the file (the reading not counted). */
function python(code, path) {
  const script = `import sys, time, json, html, yaml\ntext = open(sys.argv[1], encoding='utf-8').read()\nt0 = time.perf_counter()\n${code}\nprint(time.perf_counter() - t0)`
  const run = spawnSync('/usr/bin/python3', ['-c', script, path], { encoding: 'utf8', maxBuffer: 1 << 20 })
  if (run.status !== 0) throw new Error(run.stderr)
  return Number(run.stdout) * 1000
}

// Long tasks and frame gaps from `from` on, kept by the page itself.
const observe = () => {
  window.__longTasks = []
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longTasks.push({ start: e.startTime, end: e.startTime + e.duration, duration: e.duration })
  }).observe({ type: 'longtask', buffered: true })
  window.__frames = []
  const tick = (t) => {
    window.__frames.push(t)
    requestAnimationFrame(tick)
  }
  requestAnimationFrame(tick)
}
const stalls = (page, from, to) =>
  page.evaluate(
    ([t0, t1]) => {
      const task = Math.max(0, ...window.__longTasks.filter((t) => t.end >= t0).map((t) => t.duration))
      const frames = window.__frames.filter((t) => t >= t0 && t <= t1 + 100)
      let gap = 0
      for (let i = 1; i < frames.length; i++) gap = Math.max(gap, frames[i] - frames[i - 1])
      const tasks = window.__longTasks.filter((t) => t.end >= t0).map((t) => `${Math.round(t.start - t0)}+${Math.round(t.duration)}`)
      return { task: Math.round(task), gap: Math.round(gap), tasks }
    },
    [from, to],
  )
const now = (page) => page.evaluate(() => performance.now())

const app = await startApp()
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] })
const page = await browser.newPage({ viewport: { width: 1000, height: 650 } })
page.on('pageerror', (e) => console.log(`page error: ${e.message}`))

/** The JSON ⇄ YAML page given a 20 MB compact JSON document in its source editor. */
async function yamlRound(text) {
  await page.goto(app.url)
  await page.evaluate(observe)
  await page.getByTestId('menu-item-json-yaml').click()
  const source = page.locator('[data-testid=yaml-source] [data-testid=code-editor][data-ready=true]')
  await page.locator('[data-testid=yaml-target] [data-testid=code-editor][data-ready=true]').waitFor()
  const handle = await source.elementHandle()
  await page.evaluate((t) => (window.__text = t), text)
  await page.waitForTimeout(500)
  const t0 = await now(page)
  // What a paste does: the editor's model takes the text; the page converts from there.
  await handle.evaluate((el) => el.quorvaneEditor.getModel().setValue(window.__text))
  await page.waitForFunction(
    () => {
      const target = document.querySelector('[data-testid=yaml-target] [data-testid=code-editor]')
      return (target?.quorvaneEditor.getModel()?.getValueLength() ?? 0) > 1e6 && target.querySelector('.view-lines')?.textContent?.includes('items')
    },
    null,
    { timeout: 300_000, polling: 50 },
  )
  const t1 = await now(page)
  await page.waitForTimeout(300)
  const output = await page.evaluate(() => document.querySelector('[data-testid=yaml-target] [data-testid=code-editor]').quorvaneEditor.getModel().getValueLength())
  return { ms: Math.round(t1 - t0), ...(await stalls(page, t0, t1)), output }
}

/** The HTML entities page in decode mode, given a 20 MB text by a paste into its input. */
async function htmlRound(text) {
  await page.goto(app.url)
  await page.evaluate(observe)
  await page.getByTestId('menu-item-html-entity').click()
  await page.getByTestId('html-decode').click()
  const field = page.getByTestId('html-entity-input').locator('textarea')
  await field.waitFor()
  const handle = await field.elementHandle()
  await page.evaluate((t) => {
    window.__clipboard = new DataTransfer()
    window.__clipboard.setData('text/plain', t)
  }, text)
  await page.waitForTimeout(500)
  const t0 = await now(page)
  await handle.evaluate((el) => el.dispatchEvent(new ClipboardEvent('paste', { clipboardData: window.__clipboard, bubbles: true, cancelable: true })))
  await page.waitForFunction(() => document.querySelector('[data-testid="html-entity-output"] .ltf-row')?.textContent?.includes('Café'), null, {
    timeout: 300_000,
    polling: 50,
  })
  const t1 = await now(page)
  await page.waitForTimeout(300)
  return { ms: Math.round(t1 - t0), ...(await stalls(page, t0, t1)) }
}

try {
  const json = documentOf(MB20)
  const html = htmlOf(MB20)
  const jsonPath = join(folder, 'doc.json')
  const htmlPath = join(folder, 'doc.html')
  writeFileSync(jsonPath, json)
  writeFileSync(htmlPath, html)
  const cases = [
    ['20 MB JSON → YAML', () => yamlRound(json), () => python('yaml.dump(json.loads(text), Dumper=getattr(yaml, "CSafeDumper", yaml.SafeDumper), sort_keys=False)', jsonPath), 'PyYAML dump'],
    ['20 MB HTML decode', () => htmlRound(html), () => python('html.unescape(text)', htmlPath), 'html.unescape'],
  ]
  for (const [label, round, reference, referenceName] of cases) {
    const results = []
    const references = []
    for (let r = 0; r < rounds; r++) {
      references.push(Math.round(reference()))
      results.push(await round())
      // TASKS=1 lists each round's long tasks (start after the input + duration, in ms).
      if (process.env.TASKS) console.log(`  ${label} round ${r + 1}: ${results.at(-1).ms} ms; long tasks ${results.at(-1).tasks.join(' ')}`)
    }
    const list = (key) => results.map((x) => x[key]).join(', ')
    console.log(
      `${label}: shown in ${median(results.map((x) => x.ms))} ms (rounds: ${list('ms')}; goal ≤ 3000 ms) vs Python ${referenceName} ` +
        `${median(references)} ms (rounds: ${references.join(', ')}); longest long task ${median(results.map((x) => x.task))} ms ` +
        `(rounds: ${list('task')}), longest frame gap ${median(results.map((x) => x.gap))} ms (rounds: ${list('gap')}; goal ≤ 200 ms)`,
    )
  }
} finally {
  await browser.close()
  await app.stop()
  rmSync(folder, { recursive: true, force: true })
}
