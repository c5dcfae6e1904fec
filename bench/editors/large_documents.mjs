// Large documents in the JSON editor, in headless Chromium against the real executable
// (browser shell). For each case: the time until the editor holds and shows the text, and
// the longest main-thread task meanwhile (the browser's long-task observer); for the 20 MB
// format also the same browser's JSON.parse + JSON.stringify of the document, measured in
// the same page, and the ratio of the two.
//
//   bench/editors/run.sh [paste5|line1|paste20|format20 ...]   (default all; ROUNDS=3;
//                              needs build/quorvane or $QUORVANE_EXE, /usr/bin/chromium)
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

  // The machine may be shared: every case runs several rounds, and the report gives each
  // round's figures and the best, which a burst of load elsewhere cannot inflate.
  const rounds = Number(process.env.ROUNDS ?? 3)
  const summary = (values, unit = ' ms') => `${Math.min(...values)}${unit} (rounds: ${values.join(', ')})`
  async function pasteCase(label, text) {
    const shown = []
    const longest = []
    for (let r = 0; r < rounds; r++) {
      // Each round starts from the sample, as a paste into the page as it opens.
      await page.getByTestId('json-example').click()
      await page.waitForFunction((selector) => document.querySelector(selector).quorvaneEditor.getModel().getLineCount() < 100, EDITOR)
      await page.waitForTimeout(500)
      const result = await paste(text)
      shown.push(result.shown)
      longest.push(await longestSince(result.t0))
    }
    log(`${label}: shown in ${summary(shown)}; longest main-thread task ${summary(longest)}; language ${await model('return m.getLanguageId()')}`)
  }
  if (runs('paste5')) await pasteCase('5 MB indented paste (goal: longest task ≤ 1000 ms)', CASES.paste5())
  if (runs('line1')) await pasteCase('1 MB single line', CASES.line1())
  if (runs('paste20')) await pasteCase('20 MB single line', CASES.paste20())
  if (runs('format20')) {
    const text = CASES.format20()
    const formats = []
    const references = []
    const longest = []
    const reference = () =>
      page.evaluate((selector) => {
        const source = document.querySelector(selector).quorvaneEditor.getValue()
        const t0 = performance.now()
        JSON.stringify(JSON.parse(source), null, 2)
        return Math.round(performance.now() - t0)
      }, EDITOR)
    for (let r = 0; r < rounds; r++) {
      await paste(text)
      references.push(await reference())
      const t0 = await now()
      await page.getByTestId('json-format').click()
      await page.waitForFunction((selector) => document.querySelector(selector).quorvaneEditor.getModel().getLineCount() > 1000, EDITOR, { timeout: 600_000, polling: 100 })
      await shows('"items"')
      formats.push(Math.round((await now()) - t0))
      longest.push(await longestSince(t0))
      await page.waitForTimeout(1000)
    }
    const ratios = formats.map((f, i) => (f / references[i]).toFixed(2))
    log(
      `20 MB format: shown in ${summary(formats)} vs JSON.parse + JSON.stringify ${summary(references)} → ` +
        `best ${(Math.min(...formats) / Math.min(...references)).toFixed(2)}× (per round: ${ratios.join(', ')}; goal ≤ 3×); ` +
        `longest main-thread task ${summary(longest)}; ${await model('return m.getLineCount()')} lines`,
    )
  }
} finally {
  await browser.close()
  await app.stop()
}
