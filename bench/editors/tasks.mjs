// Lists the long tasks of one step (paste or page action) on a large document, with when
// each started after the step: which part of a step holds the page's thread.
//
//   node bench/editors/tasks.mjs STEP [MEGABYTES] [INDENT]   (steps as profile.mjs)
import { startApp } from '../bridge/app.mjs'
import { openBrowser } from './harness.mjs'
import { MB, jsonOf, xmlOf } from './documents.mjs'

const [step = 'json-paste', mb = '2', indent = '0'] = process.argv.slice(2)
const [kind, what] = step.split('-')
const app = await startApp()
const bench = await openBrowser(app)
try {
  const editor = kind === 'json' ? await bench.openPage('json-editor', 'json-page') : await bench.openPage('xml-format', 'xml-page')
  const text = kind === 'json' ? jsonOf(Number(mb) * MB, Number(indent)) : xmlOf(Number(mb) * MB, indent !== '0')
  if (what !== 'paste') await bench.paste(editor, text)
  const t0 = await bench.now()
  const result =
    what === 'paste'
      ? await bench.paste(editor, text)
      : await bench.action(
          editor,
          `${kind}-${what}`,
          what === 'format' ? 'return m.getLineCount() > 1000' : 'return m.getLineCount() === 1',
        )
  const tasks = await bench.page.evaluate(
    (from) => window.__longTasks.filter((t) => t.end >= from).map((t) => `${Math.round(t.start - from)}+${Math.round(t.end - t.start)}`),
    t0,
  )
  console.log(step, mb, 'MB:', result, 'long tasks (start+duration ms):', tasks.join(' '))
} finally {
  await bench.browser.close()
  await app.stop()
}
