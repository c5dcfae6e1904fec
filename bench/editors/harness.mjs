// What every case of the editor benchmarks measures with, in headless Chromium against the
// real executable (browser shell): the page opened at the window's default size, the
// main thread watched for long tasks and gaps between frames, pastes and clicks timed
// from the page's own clock, and the tools the figures are compared with run on the same
// bytes in the same run.
import { spawnSync } from 'node:child_process'
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, extname } from 'node:path'
import { existsSync, readFileSync } from 'node:fs'
import { chromium } from './documents.mjs'

const TYPES = { '.js': 'text/javascript', '.css': 'text/css', '.html': 'text/html', '.svg': 'image/svg+xml', '.ttf': 'font/ttf' }

export const median = (values) => {
  const s = [...values].sort((a, b) => a - b)
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2
}

/** Watches the main thread: long tasks (Chromium's observer) and gaps between frames. */
function watchMainThread() {
  window.__longTasks = []
  window.__frames = []
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longTasks.push({ start: e.startTime, end: e.startTime + e.duration })
  }).observe({ type: 'longtask', buffered: true })
  const frame = (t) => {
    window.__frames.push(t)
    if (window.__frames.length > 20000) window.__frames.splice(0, 10000)
    requestAnimationFrame(frame)
  }
  requestAnimationFrame(frame)
}

/** Opens Chromium on the app; PAGES=<folder> serves the pages from a built folder instead. */
export async function openBrowser(app) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  })
  const page = await browser.newPage({ viewport: { width: 1000, height: 650 } })
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`))
  if (process.env.PAGES) {
    const origin = new URL(app.url).origin
    await page.route(`${origin}/**`, (route) => {
      const path = new URL(route.request().url()).pathname
      const file = join(process.env.PAGES, path === '/' ? 'index.html' : path)
      if (path.startsWith('/_bridge') || !existsSync(file)) return route.continue()
      return route.fulfill({ body: readFileSync(file), contentType: TYPES[extname(file)] ?? 'application/octet-stream' })
    })
  }
  await page.goto(app.url)
  await page.evaluate(watchMainThread)
  return { browser, page, ...helpers(page) }
}

function helpers(page) {
  const now = () => page.evaluate(() => performance.now())

  /** The longest long task and the longest gap between frames from t0 to t1 (page clock). */
  const stalls = (t0, t1) =>
    page.evaluate(([from, to]) => {
      const tasks = window.__longTasks.filter((t) => t.end >= from && t.start <= to).map((t) => t.end - t.start)
      const frames = window.__frames.filter((t) => t >= from && t <= to)
      let gap = 0
      for (let i = 1; i < frames.length; i++) gap = Math.max(gap, frames[i] - frames[i - 1])
      return { task: Math.round(Math.max(0, ...tasks)), gap: Math.round(gap) }
    }, [t0, t1])

  /** Opens a page from the sidebar; resolves with its editor's selector once the editor exists. */
  async function openPage(menu, testid) {
    await page.getByTestId(`menu-item-${menu}`).click()
    const editor = `[data-testid=${testid}] [data-testid=code-editor]`
    await page.waitForSelector(`${editor}[data-ready=true]`)
    return editor
  }

  /** Evaluates `body` with `m`, the model of the editor at `selector`. */
  const model = (selector, body) =>
    page.evaluate(([s, b]) => new Function('m', b)(document.querySelector(s).quorvaneEditor.getModel()), [selector, body])

  /** Resolves (page clock) once the editor's model has `n` characters (LF counted) and the text is drawn. */
  const holds = (selector, test, drawn = true) =>
    page.evaluate(
      ([s, t, d]) =>
        new Promise((resolve) => {
          const check = new Function('m', t)
          const poll = () => {
            const el = document.querySelector(s)
            const m = el.quorvaneEditor.getModel()
            if (check(m) && (!d || el.querySelector('.view-lines')?.textContent)) requestAnimationFrame(() => resolve(performance.now()))
            else setTimeout(poll, 5)
          }
          poll()
        }),
      [selector, test, drawn],
    )

  /**
   * Pastes `text` over the whole document, as Ctrl+V does (the editor's own paste
   * handling). The text reaches the page beforehand, outside the measured time. Returns
   * the time until the text is in and drawn, and the longest stall until a second after
   * (and when the paste was, page clock).
   */
  async function paste(selector, text) {
    await page.evaluate((t) => (window.__text = t), text)
    await page.click(`${selector} .view-lines`)
    await page.keyboard.press('Control+A')
    await page.waitForTimeout(300)
    const t0 = await page.evaluate(() => {
      const dt = new DataTransfer()
      dt.setData('text/plain', window.__text)
      const t = performance.now()
      document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }))
      return t
    })
    const t1 = await holds(selector, `return m.getValueLength(1) === ${text.length}`)
    await page.waitForTimeout(1500)
    return { ms: Math.round(t1 - t0), start: t0, ...(await stalls(t0, await now())) }
  }

  /**
   * Clicks a header button; resolves once `test(m)` holds for the model (and, with
   * `drawn`, some text is drawn), with time and stalls.
   */
  async function action(selector, testid, test, drawn = true) {
    await page.waitForTimeout(300)
    const button = await page.getByTestId(testid).elementHandle()
    const t0 = await button.evaluate((b) => {
      const t = performance.now()
      b.click()
      return t
    })
    const t1 = await holds(selector, test, drawn)
    await page.waitForTimeout(1000)
    return { ms: Math.round(t1 - t0), ...(await stalls(t0, await now())) }
  }

  /** The bare reference: a plain text area in the same page given the same text, until drawn. */
  const bareTextArea = (text) =>
    page.evaluate(
      (t) =>
        new Promise((resolve) => {
          const area = document.createElement('textarea')
          area.style.cssText = 'position:fixed;left:0;top:0;width:900px;height:500px;z-index:99999'
          document.body.appendChild(area)
          const t0 = performance.now()
          area.value = t
          area.focus()
          requestAnimationFrame(() =>
            requestAnimationFrame(() => {
              const ms = performance.now() - t0
              area.remove()
              resolve(Math.round(ms))
            }),
          )
        }),
      text,
    )

  return { now, stalls, openPage, model, holds, paste, action, bareTextArea }
}

/** Runs a command on `input` (written to a file first); the wall time of the run in ms. */
export function timeTool(command, args, input) {
  const dir = mkdtempSync(join(tmpdir(), 'editors-bench-'))
  try {
    const file = join(dir, 'input')
    writeFileSync(file, input)
    const t0 = process.hrtime.bigint()
    const run = spawnSync(command, [...args, file], { stdio: ['ignore', 'ignore', 'pipe'], maxBuffer: 1 << 30 })
    const ms = Number(process.hrtime.bigint() - t0) / 1e6
    if (run.status !== 0) throw new Error(`${command} failed: ${run.stderr}`)
    return Math.round(ms)
  } finally {
    rmSync(dir, { recursive: true, force: true })
  }
}

/**
 * Prints the heaviest functions of a CPU profile: for each of `windows` ({ title, from, to }
 * on the clock of `startedAt`, the moment the profile started) the functions sampled inside
 * it, then own and total time over the whole profile; `rows` is how many of each to print.
 */
export function printProfile(profile, { startedAt = 0, windows = [], rows = [30, 25, 50] } = {}) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]))
  const parent = new Map()
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id)
  const name = (n) => `${n.callFrame.functionName || '(anon)'} ${n.callFrame.url.split('/').pop()}:${n.callFrame.lineNumber}`
  // Each sample: when it was taken and how long it stands for (ms), and its stack.
  let at = startedAt
  const samples = profile.samples.map((id, i) => {
    at += profile.timeDeltas[i] / 1000
    const stack = new Set()
    for (let cur = id; cur !== undefined; cur = parent.get(cur)) stack.add(name(byId.get(cur)))
    return { at, ms: (profile.timeDeltas[i + 1] ?? 0) / 1000, own: name(byId.get(id)), stack }
  })
  const sum = (list, keys) => {
    const totals = new Map()
    for (const s of list) for (const k of keys(s)) totals.set(k, (totals.get(k) ?? 0) + s.ms)
    return [...totals].sort((a, b) => b[1] - a[1])
  }
  const print = (list, k) => console.log(list.slice(0, k).map(([n, v]) => `${v.toFixed(0).padStart(7)} ${n}`).join('\n'))
  for (const w of windows) {
    console.log(`=== ${w.title}`)
    print(sum(samples.filter((s) => s.at >= w.from && s.at <= w.to), (s) => s.stack), rows[0])
  }
  console.log('--- own time')
  print(sum(samples, (s) => [s.own]), rows[1])
  console.log('--- total time')
  print(sum(samples, (s) => s.stack), rows[2])
}
