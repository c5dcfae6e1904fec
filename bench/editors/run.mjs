// The editor pages with large documents, in headless Chromium against the real executable
// (browser shell). Every file *.case.mjs beside this one holds cases: it exports
// `chromium(bench)`, an async function that runs its cases with the helpers below and
// prints each figure beside its reference through bench.report. Cases are chosen by
// the file names' first part (json, xml, …) on the command line; all by default.
//
//   node bench/editors/run.mjs [json xml …]    ROUNDS (default 3), EDITOR_SIZES ("0.2 2 20"),
//                                              QUORVANE_EXE, CHROMIUM, PAGES (see harness.mjs)
import { readdirSync } from 'node:fs'
import { startApp } from '../bridge/app.mjs'
import { median, openBrowser, timeTool } from './harness.mjs'
import { SIZES } from './documents.mjs'

const here = new URL('.', import.meta.url)
const wanted = new Set(process.argv.slice(2))
const files = readdirSync(here)
  .filter((f) => f.endsWith('.case.mjs'))
  .filter((f) => wanted.size === 0 || wanted.has(f.split('.')[0]))
  .sort()
const rounds = Number(process.env.ROUNDS ?? 3)

const list = (values) => values.join(', ')

/**
 * Prints one figure: the page's times and stalls (median of the rounds, every round in
 * brackets) beside the reference's times and their ratio.
 */
function report(label, page, reference) {
  const ms = page.map((r) => r.ms)
  const task = page.map((r) => r.task)
  const gap = page.map((r) => r.gap)
  let line = `${label}: ${median(ms)} ms [${list(ms)}]; longest task ${median(task)} ms [${list(task)}], frame gap ${median(gap)} ms [${list(gap)}]`
  if (reference) {
    const ratio = (median(ms) / Math.max(1, median(reference.ms))).toFixed(2)
    line += ` | ${reference.name} ${median(reference.ms)} ms [${list(reference.ms)}] → ${ratio}×`
  }
  console.log(line)
}

const app = await startApp()
const browser = await openBrowser(app)
try {
  for (const file of files) {
    const cases = await import(new URL(file, here))
    await cases.chromium({ ...browser, app, rounds, sizes: SIZES, report, timeTool })
  }
} finally {
  await browser.browser.close()
  await app.stop()
}
