// The JSON and XML editor pages in the real window (GTK + WebKitGTK) under a virtual
// display, driven as a user would (see window_driver.mjs): the launcher opens a page, a
// GTK program holds the document on the desktop clipboard, xdotool presses the page's
// Clipboard button (the shell reads the desktop clipboard), then Format (and, for JSON,
// Compress). Each step's busy time (until the program's processes are idle) and the web
// process's main thread's longest stall, from the scheduler statistics; beside them jq .,
// jq -c and xmllint --format on the same bytes in the same round. A round's text is copied
// back out of the page after each step: the pasted text must be the one put on the
// clipboard, the formatted one the same document, else the case is marked FAILED.
// Memory: PSS of the program and every process it started, idle after start, after
// opening every page of the page list once, and after going back to the home page (the
// reference is the idle figure of the same run).
//
//   bench/editors/run.sh window      (under xvfb-run by run.sh; needs xdotool, xclip and
//                                    python3-gi; ROUNDS, EDITOR_SIZES as in run.mjs,
//                                    WINDOW_PAGES="json xml" (empty: the memory figures alone),
//                                    SHOTS=<folder> keeps screenshots; DEBUG=1 also prints the
//                                    web process's anonymous memory, which other programs'
//                                    use of the same libraries does not move as it does PSS)
import { MB, SIZES, jsonOf, xmlOf } from './documents.mjs'
import { readFileSync } from 'node:fs'
import { median, timeTool } from './harness.mjs'
import { sameText, sleep, startWindow, summary } from './window_driver.mjs'

const rounds = Number(process.env.ROUNDS ?? 3)
const kinds = (process.env.WINDOW_PAGES ?? 'json xml').split(/\s+/).filter(Boolean)
const w = await startWindow('editors-window')

/** Whether a formatted text is the same document as the pasted one, spread over lines. */
function formatCheck(kind, got, text, oneLine) {
  if (got === null) return 'nothing could be copied out of the page'
  const lines = got.split('\n').length
  if (oneLine ? lines !== 1 : lines < 100) return `the result has ${lines} lines`
  if (kind === 'JSON') {
    try {
      return JSON.stringify(JSON.parse(got)) === JSON.stringify(JSON.parse(text)) ? 'ok' : 'the result is another document'
    } catch (e) {
      return `the result is not JSON (${String(e).slice(0, 80)})`
    }
  }
  // Formatting XML changes only the space between its parts.
  return got.replace(/\s+/g, '') === text.replace(/\s+/g, '') ? 'ok' : 'the result is another document'
}

/** Anonymous and shared memory of a process in MiB (from its PSS split). */
const anonMiB = (pid) => {
  const roll = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8')
  const kib = (key) => Number(new RegExp(`^${key}:\\s+(\\d+)`, 'm').exec(roll)?.[1] ?? 0)
  return Math.round((kib('Pss_Anon') + kib('Pss_Shmem')) / 1024)
}
const debugMemory = (label) => process.env.DEBUG && console.log(`${label}: ${w.pssMiB()} MiB, web process anonymous ${anonMiB(w.webProcess())} MiB`)

try {
  const idle = w.pssMiB()
  debugMemory('idle')
  const pages = w.pages()
  for (const name of pages) {
    w.openPage(name)
    await sleep(1500)
    debugMemory(`opened ${name}`)
  }
  await sleep(3000)
  const visited = w.pssMiB()
  w.openPage('home')
  await sleep(5000)
  const left = w.pssMiB()
  debugMemory('back on the home page')
  console.log(
    `window memory: idle ${idle} MiB; after opening ${pages.length} pages ${visited} MiB (${(visited / idle).toFixed(2)}× idle); back on the home page ${left} MiB (${(left / idle).toFixed(2)}×)`,
  )

  // The header buttons, right-aligned, the same on both pages: Simple … Clipboard … Compress, Format.
  const header = (x) => () => w.click(x, 51)
  const SIMPLE = 404
  const CLIPBOARD = 740
  const COMPRESS = 814
  const FORMAT = 948
  const editorX = Math.round(w.width * 0.6)
  const editorY = Math.round(w.height * 0.5)
  const cases = {
    json: ['json-editor', 'JSON', (mb, shape) => jsonOf(mb * MB, shape ? 2 : 0)],
    xml: ['xml-format', 'XML', (mb, shape) => xmlOf(mb * MB, shape)],
  }
  for (const [page, kind, make] of kinds.map((k) => cases[k]))
    for (const mb of SIZES)
      for (const shape of [false, true]) {
        const text = make(mb, shape)
        const steps = { Clipboard: [], Format: [], Compress: [] }
        const refs = { Format: [], Compress: [] }
        for (let r = 0; r < rounds; r++) {
          w.openPage(page)
          await sleep(1000)
          await w.watch(header(SIMPLE))
          await w.setClipboard(text)
          const pasted = await w.watch(header(CLIPBOARD))
          w.shot(`${kind}-${mb}-${shape}-${r}`)
          pasted.check = await w.checkTextAt(editorX, editorY, (got) => sameText(got, text), `${kind}-${mb}-${shape}-${r}-pasted`)
          steps.Clipboard.push(pasted)
          if (pasted.check !== 'ok') continue
          refs.Format.push(kind === 'JSON' ? timeTool('jq', ['.'], text) : timeTool('xmllint', ['--format'], text))
          const formatted = await w.watch(header(FORMAT))
          formatted.check = await w.checkTextAt(
            editorX,
            editorY,
            (got) => formatCheck(kind, got, text, false),
            `${kind}-${mb}-${shape}-${r}-formatted`,
          )
          steps.Format.push(formatted)
          if (kind !== 'JSON') continue
          refs.Compress.push(timeTool('jq', ['-c', '.'], text))
          const compressed = await w.watch(header(COMPRESS))
          compressed.check = await w.checkTextAt(
            editorX,
            editorY,
            (got) => formatCheck(kind, got, text, true),
            `${kind}-${mb}-${shape}-${r}-compressed`,
          )
          steps.Compress.push(compressed)
        }
        const reference = { Format: kind === 'JSON' ? 'jq .' : 'xmllint --format', Compress: 'jq -c' }
        for (const [step, results] of Object.entries(steps)) {
          if (!results.length) continue
          const ref = refs[step]?.length ? `; ${reference[step]} ${median(refs[step])} ms [${refs[step].join(', ')}]` : ''
          console.log(
            `window ${kind} ${step} ${mb} MB ${shape ? 'indented' : 'one line'}: main thread busy for ${summary(results, 'ms', median)}; longest stall ${median(results.map((r) => r.stall))} ms [${results.map((r) => r.stall).join(', ')}]${ref}`,
          )
        }
      }
} finally {
  await w.close()
}
