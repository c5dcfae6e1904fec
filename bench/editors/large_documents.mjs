// Large documents in the JSON editor, in headless Chromium against the real executable
// (browser shell). For each case: the time until the editor holds and shows the text, and
// the longest main-thread task meanwhile (the browser's long-task observer); for the 20 MB
// format also the same browser's JSON.parse + JSON.stringify of the document, measured in
// the same page, and the ratio of the two.
//
//   bench/editors/run.sh [paste5|line1|format20 ...]   (default all; needs build/quorvane
//                                                       or $QUORVANE_EXE, /usr/bin/chromium)
import { startApp } from '../bridge/app.mjs'
import { CASES, EDITOR, editorHolds, openJsonEditor } from './documents.mjs'

const wanted = new Set(process.argv.slice(2))
const runs = (name) => wanted.size === 0 || wanted.has(name)
const log = (line) => console.log(line)

const app = await startApp()
const { browser, page, open } = await openJsonEditor(app.url)
try {
  await open()
  await page.evaluate(() => {
    window.__longTasks = []
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__longTasks.push({ end: e.startTime + e.duration, duration: e.duration })
    }).observe({ type: 'longtask', buffered: true })
  })
  const now = () => page.evaluate(() => performance.now())
  const longestSince = (t0) =>
    page.evaluate((from) => Math.round(Math.max(0, ...window.__longTasks.filter((t) => t.end >= from).map((t) => t.duration))), t0)
  const model = (body) => page.evaluate(([selector, b]) => new Function('m', b)(document.querySelector(selector).quorvaneEditor.getModel()), [EDITOR, body])
  const shows = (word) => page.waitForFunction(([selector, w]) => document.querySelector(`${selector} .view-lines`)?.textContent?.includes(w), [EDITOR, word])

  /** The Clipboard button with `text` on the clipboard; resolves once the editor shows it. */
  async function paste(text) {
    await app.call('runtime', 'Clipboard', 'SetText', [text])
    const t0 = await now()
    await page.getByTestId('json-clipboard').click()
    await editorHolds(page, text.length)
    await shows('items')
    const shown = Math.round((await now()) - t0)
    await page.waitForTimeout(1500) // colouring and diagnostics settle
    return { t0, shown }
  }

  if (runs('paste5')) {
    const { t0, shown } = await paste(CASES.paste5())
    log(`5 MB indented paste: shown in ${shown} ms; longest main-thread task ${await longestSince(t0)} ms (goal ≤ 1000 ms); language ${await model('return m.getLanguageId()')}`)
  }
  if (runs('line1')) {
    const { t0, shown } = await paste(CASES.line1())
    log(`1 MB single line: shown in ${shown} ms; longest main-thread task ${await longestSince(t0)} ms; language ${await model('return m.getLanguageId()')}`)
  }
  if (runs('format20')) {
    const loaded = await paste(CASES.format20())
    log(`20 MB single line: shown in ${loaded.shown} ms; longest main-thread task ${await longestSince(loaded.t0)} ms`)
    const reference = await page.evaluate((selector) => {
      const source = document.querySelector(selector).quorvaneEditor.getValue()
      const t0 = performance.now()
      JSON.stringify(JSON.parse(source), null, 2)
      return performance.now() - t0
    }, EDITOR)
    const t0 = await now()
    await page.getByTestId('json-format').click()
    await page.waitForFunction((selector) => document.querySelector(selector).quorvaneEditor.getModel().getLineCount() > 1000, EDITOR, { timeout: 600_000, polling: 200 })
    await shows('"items"')
    const ms = (await now()) - t0
    log(
      `20 MB format: shown in ${Math.round(ms)} ms vs JSON.parse + JSON.stringify ${Math.round(reference)} ms → ` +
        `${(ms / reference).toFixed(2)}× (goal ≤ 3×); longest main-thread task ${await longestSince(t0)} ms; ` +
        `${await model('return m.getLineCount()')} lines`,
    )
  }
} finally {
  await browser.close()
  await app.stop()
}
