// Where the JSON editor's time goes on a large document: a CPU profile of the page while
// it takes one case of bench/editors/run.sh, printed as the heaviest functions (own and
// total time) and, for each long task the page saw, the functions sampled inside it.
//
//   node bench/editors/profile.mjs [paste5|line1|paste20|format20]
//
// With PAGES=<folder> the pages are served from that folder instead of the executable,
// for readable names build them unminified first:
//   (cd ui && npx vite build --minify false --outDir /tmp/pages-plain) && PAGES=/tmp/pages-plain node …
import { extname, join } from 'node:path'
import { existsSync, readFileSync } from 'node:fs'
import { startApp } from '../bridge/app.mjs'
import { CASES, EDITOR, editorHolds, openJsonEditor } from './documents.mjs'

const DIST = process.env.PAGES
const which = process.argv[2] ?? 'paste5'
const TYPES = { '.js': 'text/javascript', '.css': 'text/css', '.html': 'text/html', '.svg': 'image/svg+xml', '.ttf': 'font/ttf' }

const app = await startApp()
const { browser, page, open } = await openJsonEditor(app.url)
try {
  const origin = new URL(app.url).origin
  if (DIST)
    await page.route(`${origin}/**`, (route) => {
      const path = new URL(route.request().url()).pathname
      const file = join(DIST, path === '/' ? 'index.html' : path)
      if (path.startsWith('/_bridge') || !existsSync(file)) return route.continue()
      return route.fulfill({ body: readFileSync(file), contentType: TYPES[extname(file)] ?? 'application/octet-stream' })
    })
  await open()
  const cdp = await page.context().newCDPSession(page)
  await cdp.send('Profiler.enable')
  await cdp.send('Profiler.setSamplingInterval', { interval: 500 })
  const text = CASES[which]()
  await app.call('runtime', 'Clipboard', 'SetText', [text])
  if (which === 'format20') {
    await page.getByTestId('json-clipboard').click()
    await editorHolds(page, text.length)
    await page.waitForTimeout(2000)
  }
  await page.evaluate(() => {
    window.__tasks = []
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__tasks.push({ start: e.startTime, duration: e.duration })
    }).observe({ type: 'longtask' })
  })
  const before = await page.evaluate(() => performance.now())
  await cdp.send('Profiler.start')
  const after = await page.evaluate(() => performance.now())
  const startedAt = (before + after) / 2
  const t0 = Date.now()
  if (which === 'format20') {
    await page.getByTestId('json-format').click()
    await page.waitForFunction((s) => document.querySelector(s).quorvaneEditor.getModel().getLineCount() > 1000, EDITOR, { timeout: 600_000, polling: 200 })
  } else {
    await page.getByTestId('json-clipboard').click()
    await editorHolds(page, text.length)
  }
  console.log('done in', Date.now() - t0)
  await page.waitForTimeout(3000)
  const { profile } = await cdp.send('Profiler.stop')
  const tasks = await page.evaluate(() => window.__tasks)
  report(profile, tasks.filter((task) => task.duration > 150).map((task) => ({ ...task, start: task.start - startedAt })))
} finally {
  await browser.close()
  await app.stop()
}

/** Prints own and total time per function, and the heaviest functions of each long task. */
function report(profile, tasks) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]))
  const parent = new Map()
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id)
  const name = (n) => `${n.callFrame.functionName || '(anon)'} ${n.callFrame.url.split('/').pop()}:${n.callFrame.lineNumber}`
  // Each sample: when it was taken and how long it stands for (ms), and its stack.
  let at = 0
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
  const print = (rows, k) => console.log(rows.slice(0, k).map(([n, v]) => `${v.toFixed(0).padStart(7)} ${n}`).join('\n'))
  for (const task of tasks) {
    console.log(`=== long task ${task.duration.toFixed(0)} ms at ${task.start.toFixed(0)} ms`)
    print(sum(samples.filter((s) => s.at >= task.start && s.at <= task.start + task.duration), (s) => s.stack), 40)
  }
  console.log('--- own time')
  print(sum(samples, (s) => [s.own]), 30)
  console.log('--- total time')
  print(sum(samples, (s) => s.stack), 70)
}
