// Where an editor page's time goes on a large document: a CPU profile of the page while
// it takes one step, printed as the heaviest functions (own and total time) and, for each
// long task the page saw, the functions sampled inside it.
//
//   node bench/editors/profile.mjs STEP [MEGABYTES] [INDENT]
//     STEP: json-paste, json-format, json-compress, xml-paste, xml-format (default json-paste 2 0)
//
// For readable names build the pages unminified and serve them with PAGES (harness.mjs):
//   (cd ui && npx vite build --minify false --outDir /tmp/pages-plain) && PAGES=/tmp/pages-plain node …
import { startApp } from '../bridge/app.mjs'
import { openBrowser } from './harness.mjs'
import { MB, jsonOf, xmlOf } from './documents.mjs'

const [step = 'json-paste', mb = '2', indent = '0'] = process.argv.slice(2)
const [kind, what] = step.split('-')
const app = await startApp()
const bench = await openBrowser(app)
const { page } = bench
try {
  const editor = kind === 'json' ? await bench.openPage('json-editor', 'json-page') : await bench.openPage('xml-format', 'xml-page')
  const text = kind === 'json' ? jsonOf(Number(mb) * MB, Number(indent)) : xmlOf(Number(mb) * MB, indent !== '0')
  if (what !== 'paste') await bench.paste(editor, text)
  const cdp = await page.context().newCDPSession(page)
  await cdp.send('Profiler.enable')
  await cdp.send('Profiler.setSamplingInterval', { interval: 500 })
  const before = await bench.now()
  await cdp.send('Profiler.start')
  const startedAt = (before + (await bench.now())) / 2
  const result =
    what === 'paste'
      ? await bench.paste(editor, text)
      : what === 'format'
        ? await bench.action(editor, `${kind}-format`, 'return m.getLineCount() > 1000')
        : await bench.action(editor, `${kind}-compress`, 'return m.getLineCount() === 1')
  console.log(step, mb, 'MB:', result)
  await page.waitForTimeout(1500)
  const { profile } = await cdp.send('Profiler.stop')
  const tasks = await page.evaluate(() => window.__longTasks)
  report(profile, tasks.filter((t) => t.end - t.start > 150 && t.start >= startedAt).map((t) => ({ duration: t.end - t.start, start: t.start - startedAt })))
} finally {
  await bench.browser.close()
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
