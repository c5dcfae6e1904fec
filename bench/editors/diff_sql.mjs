// The text diff and SQL editor pages with large documents, in headless Chromium against
// the real executable (browser shell). For each case, the time from the user's action to
// the result on screen and the longest main-thread stall meanwhile (the longer of the
// longest task and the longest gap between two drawn frames), beside references measured
// in the same run:
//  - diff: both sides pasted (select all + paste in each side), until the diff is drawn;
//    references GNU diff on the same bytes and a bare text area given both texts;
//  - sql: Beautify of a pasted dump, until the formatted text is drawn (or the page's
//    message shows); reference a bare text area given the text. The page's peak memory
//    (JS heap of the page and of its workers) is printed too.
//
//   node bench/editors/diff_sql.mjs [diff|sql] [SIZES…]   (sizes in MB, default 0.2 2 20;
//        ROUNDS=3; needs build/quorvane or $QUORVANE_EXE, /usr/bin/chromium, diff)
import { execFileSync } from 'node:child_process'
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { extname, join } from 'node:path'
import { startApp, median } from '../bridge/app.mjs'
import { chromium } from './documents.mjs'
import { printProfile } from './harness.mjs'
import { diffSides, sqlDump } from './diff_documents.mjs'

const args = process.argv.slice(2)
const which = args.find((a) => a === 'diff' || a === 'sql')
const sizes = args.filter((a) => /^[\d.]+$/.test(a)).map(Number)
const SIZES = sizes.length ? sizes : [0.2, 2, 20]
const ROUNDS = Number(process.env.ROUNDS ?? 3)
const MB = 1e6
const work = mkdtempSync(join(tmpdir(), 'quorvane-diff-bench-'))

/** In the page: records long tasks and the gaps between drawn frames. */
function observeStalls() {
  window.__stalls = []
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__stalls.push({ end: e.startTime + e.duration, ms: e.duration, kind: 'task' })
  }).observe({ type: 'longtask', buffered: true })
  let last = performance.now()
  const frame = (t) => {
    if (t - last > 50) window.__stalls.push({ end: t, ms: t - last, kind: 'frame' })
    last = t
    requestAnimationFrame(frame)
  }
  requestAnimationFrame(frame)
}

const now = (page) => page.evaluate(() => performance.now())
const stallSince = (page, t0) =>
  page.evaluate((from) => Math.round(Math.max(0, ...window.__stalls.filter((s) => s.end >= from).map((s) => s.ms))), t0)
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))))

/** A bare text area (or two) given the texts in window.__texts: time to the next drawn frame. */
async function bareTextArea(page) {
  const t0 = await now(page)
  await page.evaluate(() => {
    for (const [i, text] of window.__texts.entries()) {
      const area = document.createElement('textarea')
      area.className = 'bench-bare'
      area.style.cssText = `position:fixed;left:${i * 400}px;top:0;width:400px;height:300px;z-index:99999`
      document.body.appendChild(area)
      area.value = text
    }
  })
  await frames(page)
  const ms = (await now(page)) - t0
  const stall = await stallSince(page, t0)
  await page.evaluate(() => document.querySelectorAll('.bench-bare').forEach((a) => a.remove()))
  return { ms: Math.round(ms), stall }
}

/** Milliseconds GNU diff takes on the two files (median of three). */
function gnuDiff(a, b) {
  const times = []
  for (let i = 0; i < 3; i++) {
    const t0 = process.hrtime.bigint()
    try {
      execFileSync('diff', [a, b], { stdio: ['ignore', 'ignore', 'ignore'] })
    } catch {
      // exit status 1: the files differ
    }
    times.push(Number(process.hrtime.bigint() - t0) / 1e6)
  }
  return Math.round(median(times))
}

/**
 * The heaviest functions of a CPU profile, by own and by total time, and for each stall
 * of more than 150 ms (page clock, from `stalls`) the functions sampled inside it
 * (PROFILE=1; `startedAt` is the page clock when the profile started).
 */
function printStalls(profile, stalls = [], startedAt = 0) {
  const windows = stalls
    .filter((s) => s.kind === 'task' && s.ms > 150)
    .map((s) => ({ title: `long task ${Math.round(s.ms)} ms at ${Math.round(s.end - s.ms - startedAt)} ms`, from: s.end - s.ms, to: s.end }))
  printProfile(profile, { startedAt, windows })
}

const fmt = (list) => `${median(list)} (${list.join(', ')})`

const app = await startApp()
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] })
try {
  // The browser form's clipboard is the browser's: the pages read it with its permission.
  const page = await browser.newPage({ viewport: { width: 1000, height: 650 }, permissions: ['clipboard-read', 'clipboard-write'] })
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`))
  page.on('crash', () => console.log('page crashed'))
  await page.addInitScript(observeStalls)
  // PAGES=<folder>: the pages from a folder (an unminified build, for readable profiles).
  if (process.env.PAGES) {
    const types = { '.js': 'text/javascript', '.css': 'text/css', '.html': 'text/html', '.svg': 'image/svg+xml', '.ttf': 'font/ttf' }
    await page.route(`${new URL(app.url).origin}/**`, (route) => {
      const path = new URL(route.request().url()).pathname
      const file = join(process.env.PAGES, path === '/' ? 'index.html' : path)
      if (path.startsWith('/_bridge') || !existsSync(file)) return route.continue()
      return route.fulfill({ body: readFileSync(file), contentType: types[extname(file)] ?? 'application/octet-stream' })
    })
  }

  async function openPage(name, editorSelector) {
    await page.goto(app.url)
    await page.getByTestId(`menu-item-${name}`).click()
    await page.waitForSelector(`${editorSelector}[data-ready=true]`)
    await page.waitForTimeout(500)
  }

  if (which !== 'sql') {
    const EDITOR = '[data-testid=diff-page] [data-testid=code-editor]'
    for (const kind of (process.env.KINDS ?? 'line lines').split(' ')) {
      for (const size of SIZES) {
        const [left, right] = diffSides(kind, size * MB)
        const a = join(work, 'left')
        const b = join(work, 'right')
        writeFileSync(a, left)
        writeFileSync(b, right)
        const reference = gnuDiff(a, b)
        const shown = []
        const stalls = []
        const bare = []
        let note = ''
        for (let r = 0; r < ROUNDS; r++) {
          await openPage('text-diff', EDITOR)
          await page.evaluate(([l, rt]) => (window.__texts = [l, rt]), [left, right])
          await page.waitForTimeout(300)
          const cdp = process.env.PROFILE ? await page.context().newCDPSession(page) : undefined
          if (cdp) {
            await cdp.send('Profiler.enable')
            await cdp.send('Profiler.setSamplingInterval', { interval: 500 })
            await cdp.send('Profiler.start')
          }
          const t0 = await now(page)
          // As the user does: select all in a side and paste, left then right.
          await page.evaluate((selector) => {
            const diff = document.querySelector(selector).quorvaneEditor
            window.__diffUpdates = 0
            window.__marks = {}
            diff.onDidUpdateDiff(() => {
              window.__diffUpdates++
              window.__marks.diff ??= performance.now()
            })
            // A paste event on the focused side, as the browser sends one for Ctrl+V.
            const paste = (editor, text) => {
              editor.focus()
              editor.setSelection(editor.getModel().getFullModelRange())
              const data = new DataTransfer()
              data.setData('text/plain', text)
              document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }))
            }
            paste(diff.getOriginalEditor(), window.__texts[0])
            window.__marks.left = performance.now()
            // The right side: in the diff view, or in the page's plain editors when the
            // left text took it past its size limit.
            return new Promise((resolve, reject) =>
              setTimeout(() => {
                try {
                  const plain = document.querySelectorAll('[data-testid=diff-plain] [data-testid=code-editor]')
                  if (plain.length === 2) {
                    const right = () => plain[1].quorvaneEditor
                    const wait = () => (right() ? (paste(right(), window.__texts[1]), resolve()) : setTimeout(wait, 20))
                    wait()
                  } else {
                    paste(diff.getModifiedEditor(), window.__texts[1])
                    window.__marks.right = performance.now()
                    resolve()
                  }
                } catch (e) {
                  reject(e)
                }
              }, 50),
            )
          }, EDITOR)
          // Done: both sides hold their text and the diff of the two (or the page's notice) is drawn.
          await page.waitForFunction(
            ([selector, ll, rl]) => {
              const page = document.querySelector('[data-testid=diff-page]')
              const plain = page.querySelectorAll('[data-testid=diff-plain] [data-testid=code-editor]')
              if (plain.length === 2) return plain[0].quorvaneEditor?.getModel().getValueLength() === ll && plain[1].quorvaneEditor?.getModel().getValueLength() === rl
              const diff = document.querySelector(selector).quorvaneEditor
              const m = diff.getModel()
              return m.original.getValueLength() === ll && m.modified.getValueLength() === rl && diff.getLineChanges() !== null && window.__diffUpdates > 0
            },
            [EDITOR, left.length, right.length],
            { timeout: 600_000, polling: 20 },
          )
          await frames(page)
          shown.push(Math.round((await now(page)) - t0))
          await page.waitForTimeout(1500)
          stalls.push(await stallSince(page, t0))
          // TIMELINE=1: when each step ended and every stall of more than 50 ms, from the first paste.
          if (process.env.TIMELINE)
            console.log(
              await page.evaluate((from) => {
                const at = (t) => Math.round(t - from)
                const marks = Object.entries(window.__marks).map(([k, t]) => `${k} ${at(t)}`)
                const stalls = window.__stalls.filter((s) => s.end >= from).map((s) => `${s.kind} ${at(s.end - s.ms)}+${Math.round(s.ms)}`)
                return `  steps: ${marks.join(', ')}; stalls: ${stalls.join(', ')}`
              }, t0),
            )
          if (cdp) printStalls((await cdp.send('Profiler.stop')).profile, await page.evaluate((from) => window.__stalls.filter((s) => s.end >= from), t0), t0)
          note = await page.evaluate((selector) => {
            const notice = document.querySelector('[data-testid=diff-notice]')?.textContent
            const changes = notice ? null : document.querySelector(selector)?.quorvaneEditor.getLineChanges()
            return notice ? `notice "${notice.trim()}"` : document.querySelector(selector) ? `${changes?.length ?? 0} changed regions` : `no editor: ${document.querySelector("[data-testid=diff-page]")?.innerText.slice(0, 200)} at ${location.hash}`
          }, EDITOR)
          bare.push((await bareTextArea(page)).ms)
        }
        console.log(
          `diff ${kind === 'line' ? 'single line' : 'multi-line'} ${size} MB per side: shown ${fmt(shown)} ms, longest stall ${fmt(stalls)} ms; ` +
            `GNU diff ${reference} ms (${(median(shown) / Math.max(1, reference)).toFixed(1)}×); bare text areas ${fmt(bare)} ms; ${note}`,
        )
      }
    }
  }

  if (which !== 'diff') {
    const EDITOR = '[data-testid=sql-page] [data-testid=code-editor]'
    for (const size of SIZES) {
      const text = sqlDump(size * MB)
      const shown = []
      const stalls = []
      const bare = []
      const peaks = []
      let note = ''
      for (let r = 0; r < ROUNDS; r++) {
        await openPage('sql-editor', EDITOR)
        await page.evaluate((t) => (window.__texts = [t]), text)
        await app.call('runtime', 'Clipboard', 'SetText', [text])
        await page.getByTestId('sql-clipboard').click()
        await page.waitForFunction(
          ([selector, n]) => document.querySelector(selector).quorvaneEditor.getModel().getValueLength() === n,
          [EDITOR, text.length],
          { timeout: 600_000, polling: 100 },
        )
        await page.waitForTimeout(1000)
        const cdp = await page.context().newCDPSession(page)
        await cdp.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true })
        let peak = 0
        let sampling = true
        const sampler = (async () => {
          while (sampling) {
            try {
              const { usedSize } = await cdp.send('Runtime.getHeapUsage')
              let workers = 0
              for (const w of page.workers()) workers += await w.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0)).catch(() => 0)
              peak = Math.max(peak, usedSize + workers)
            } catch {
              // the page is busy or gone
            }
            await new Promise((res) => setTimeout(res, 250))
          }
        })()
        if (process.env.PROFILE) {
          await cdp.send('Profiler.enable')
          await cdp.send('Profiler.setSamplingInterval', { interval: 500 })
          await cdp.send('Profiler.start')
        }
        const t0 = await now(page)
        await page.getByTestId('sql-beautify').click()
        await page.waitForFunction(
          ([selector, n]) => {
            if (document.querySelector('.arco-message-error')) return true
            const m = document.querySelector(selector).quorvaneEditor.getModel()
            return m.getValueLength() !== n && document.querySelector('.sql-spin .arco-spin-mask') === null
          },
          [EDITOR, text.length],
          { timeout: 600_000, polling: 50 },
        )
        await frames(page)
        shown.push(Math.round((await now(page)) - t0))
        await page.waitForTimeout(1000)
        sampling = false
        await sampler
        if (process.env.PROFILE) printStalls((await cdp.send('Profiler.stop')).profile, await page.evaluate((from) => window.__stalls.filter((s) => s.end >= from), t0), t0)
        await cdp.detach()
        stalls.push(await stallSince(page, t0))
        if (process.env.TIMELINE)
          console.log(
            await page.evaluate(
              (from) => `  stalls: ${window.__stalls.filter((s) => s.end >= from && s.ms > 100).map((s) => `${s.kind} ${Math.round(s.end - s.ms - from)}+${Math.round(s.ms)}`).join(', ')}`,
              t0,
            ),
          )
        peaks.push(Math.round(peak / 1048576))
        note = await page.evaluate((selector) => {
          const message = document.querySelector('.arco-message-error')?.textContent
          return message ? `message "${message.trim()}"` : `${document.querySelector(selector).quorvaneEditor.getModel().getLineCount()} lines`
        }, EDITOR)
        bare.push((await bareTextArea(page)).ms)
      }
      console.log(
        `sql beautify ${size} MB: shown ${fmt(shown)} ms, longest stall ${fmt(stalls)} ms; bare text area ${fmt(bare)} ms; ` +
          `peak JS heap ${fmt(peaks)} MiB; ${note}`,
      )
    }
  }
} finally {
  await browser.close()
  await app.stop()
  rmSync(work, { recursive: true, force: true })
}
