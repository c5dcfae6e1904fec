// The text diff and SQL pages in the real window (GTK + WebKitGTK) under a virtual display,
// driven as a user would and measured as window.mjs measures (see window_driver.mjs):
//  - diff: a GTK program holds the earlier text on the desktop clipboard; a click in the
//    left side, Ctrl+A, Ctrl+V; once that work is over, the changed text into the right
//    side the same way; the busy times of both added up; beside them GNU diff on the same
//    bytes;
//  - sql: the clipboard holds a dump, the page's Clipboard button, then Beautify.
// Each side's text is copied back out of the page after the round (Ctrl+A, Ctrl+C) and
// must be the one pasted, the beautified dump the same statements; else the case is
// marked FAILED. SHOTS=<folder> keeps a screenshot of each round.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" env GSETTINGS_BACKEND=memory \
//     node ../bench/editors/window_diff_sql.mjs [diff|sql]     (from ui/; ROUNDS, EDITOR_SIZES)
import { execFileSync } from 'node:child_process'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { SIZES } from './documents.mjs'
import { diffSides, sqlDump } from './diff_documents.mjs'
import { median } from './harness.mjs'
import { sameText, sleep, startWindow, summary } from './window_driver.mjs'

const only = process.argv[2]
const MB = 1e6
const rounds = Number(process.env.ROUNDS ?? 3)
const w = await startWindow('diffsql-window')

function gnuDiff(a, b) {
  const t0 = process.hrtime.bigint()
  try {
    execFileSync('diff', [a, b], { stdio: 'ignore' })
  } catch {}
  return Math.round(Number(process.hrtime.bigint() - t0) / 1e6)
}

/** Whether a beautified dump holds the same statements: the same text but for space and letter case. */
function beautifyCheck(got, text) {
  if (got === null) return 'nothing could be copied out of the page'
  // The page stopped (and said so): the text stays as it was.
  if (got === text) return 'unchanged'
  const lines = got.split('\n').length
  if (lines <= text.split('\n').length) return `the result has ${lines} lines, no more than the dump`
  const bare = (s) => s.replace(/\s+/g, '').toLowerCase()
  return bare(got) === bare(text) ? 'ok' : 'the result is another text'
}
const stalls = (results) => `${median(results.map((r) => r.stall))} ms [${results.map((r) => r.stall).join(', ')}]`

try {
  const leftX = Math.round(w.width * 0.3)
  const rightX = Math.round(w.width * 0.8)
  const y = Math.round(w.height * 0.5)

  if (only !== 'sql') {
    for (const kind of ['line', 'lines'])
      for (const mb of SIZES) {
        const [left, right] = diffSides(kind, mb * MB)
        writeFileSync(join(w.home, 'a'), left)
        writeFileSync(join(w.home, 'b'), right)
        const results = []
        const reference = []
        for (let r = 0; r < rounds; r++) {
          reference.push(gnuDiff(join(w.home, 'a'), join(w.home, 'b')))
          w.openPage('home')
          await sleep(800)
          w.openPage('text-diff')
          await sleep(2000)
          await w.setClipboard(left)
          // Each side once the work of the one before is over: a text of megabytes crosses
          // the X server in pieces, and taking the clipboard over would cut it short.
          const leftPaste = await w.watch([() => w.click(leftX, y), () => w.keys('ctrl+a', 'ctrl+v')])
          await w.setClipboard(right)
          const rightPaste = await w.watch([() => w.click(rightX, y), () => w.keys('ctrl+a', 'ctrl+v')])
          const result = {
            ms: leftPaste.ms + rightPaste.ms,
            all: leftPaste.all + rightPaste.all,
            stall: Math.max(leftPaste.stall, rightPaste.stall),
          }
          w.shot(`diff-${kind}-${mb}-${r}`)
          const leftCheck = await w.checkTextAt(leftX, y, (got) => sameText(got, left), `diff-${kind}-${mb}-${r}-left`)
          const rightCheck = await w.checkTextAt(rightX, y, (got) => sameText(got, right), `diff-${kind}-${mb}-${r}-right`)
          result.check = leftCheck !== 'ok' ? `left side: ${leftCheck}` : rightCheck !== 'ok' ? `right side: ${rightCheck}` : 'ok'
          results.push(result)
        }
        console.log(
          `window diff ${kind === 'line' ? 'single line' : 'multi-line'} ${mb} MB per side: main thread busy for ${summary(results, 'ms', median)}; longest stall ${stalls(results)}; GNU diff ${median(reference)} ms [${reference.join(', ')}]`,
        )
      }
  }

  if (only !== 'diff') {
    // The SQL page's header buttons, right-aligned: … Clipboard, Compression, Beautify.
    const CLIPBOARD = w.width - 235
    const BEAUTIFY = w.width - 75
    for (const mb of SIZES) {
      const text = sqlDump(mb * MB)
      const pasted = []
      const formatted = []
      for (let r = 0; r < rounds; r++) {
        w.openPage('home')
        await sleep(800)
        w.openPage('sql-editor')
        await sleep(2000)
        await w.setClipboard(text)
        const paste = await w.watch(() => w.click(CLIPBOARD, 51))
        paste.check = await w.checkTextAt(rightX, y, (got) => sameText(got, text), `sql-${mb}-${r}-pasted`)
        pasted.push(paste)
        if (paste.check !== 'ok') continue
        const beautify = await w.watch(() => w.click(BEAUTIFY, 51))
        w.shot(`sql-${mb}-${r}`)
        beautify.check = await w.checkTextAt(rightX, y, (got) => beautifyCheck(got, text), `sql-${mb}-${r}-beautified`)
        formatted.push(beautify)
      }
      console.log(
        `window sql ${mb} MB: Clipboard: main thread busy for ${summary(pasted, 'ms', median)}, longest stall ${stalls(pasted)}; Beautify: main thread busy for ${formatted.length ? summary(formatted, 'ms', median) : '(not run)'}, longest stall ${formatted.length ? stalls(formatted) : '-'}`,
      )
    }
  }
} finally {
  await w.close()
}
