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
import { openBrowser, printProfile } from './harness.mjs'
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
  const windows = tasks
    .filter((t) => t.end - t.start > 150 && t.start >= startedAt)
    .map((t) => ({ title: `long task ${(t.end - t.start).toFixed(0)} ms at ${(t.start - startedAt).toFixed(0)} ms`, from: t.start - startedAt, to: t.end - startedAt }))
  printProfile(profile, { windows, rows: [40, 30, 70] })
} finally {
  await bench.browser.close()
  await app.stop()
}
