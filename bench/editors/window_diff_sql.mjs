// The text diff and SQL pages in the real window (GTK + WebKitGTK) under a virtual display,
// driven as a user would, measured as window.mjs measures (the web process's main thread
// sampled from outside through its scheduler statistics every 20 ms; a stall is a run of
// samples in which it ran at least 75 % of the time):
//  - diff: the X clipboard holds the earlier text, a click in the left side, Ctrl+A, Ctrl+V;
//    then the changed text into the right side the same way; busy time from the first
//    paste until the page is idle for a second;
//  - sql: the X clipboard holds a dump, the page's Clipboard button, then Beautify.
// Beside each, GNU diff on the same bytes. SHOTS=<folder> keeps a screenshot of each case.
// Known gap: on the test machine, pastes of texts of megabytes from xclip did not arrive
// in the page (the sides stayed empty on the screenshots); check them before trusting a
// figure, and a case whose page did no work at all is marked as such.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" env GSETTINGS_BACKEND=memory \
//     node ../bench/editors/window_diff_sql.mjs [diff|sql]     (from ui/; ROUNDS, EDITOR_SIZES)
import { execFileSync, spawn, spawnSync } from 'node:child_process'
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { EXECUTABLE } from '../bridge/app.mjs'
import { SIZES } from './documents.mjs'
import { diffSides, sqlDump } from './diff_documents.mjs'
import { median } from './harness.mjs'

const only = process.argv[2]
const MB = 1e6
const sleep = (ms) => new Promise((r) => setTimeout(r, ms))
const rounds = Number(process.env.ROUNDS ?? 3)
const home = mkdtempSync(join(tmpdir(), 'diffsql-window-'))
// A notify port of its own: page requests must reach this window, not another instance
// running on the machine.
const env = {
  ...process.env,
  HOME: home,
  LANG: 'C.UTF-8',
  LANGUAGE: 'en_US',
  WEBKIT_DISABLE_COMPOSITING_MODE: '1',
  QUORVANE_NOTIFY_PORT: String(40000 + (process.pid % 20000)),
}
const app = spawn(EXECUTABLE, [], { cwd: home, env, stdio: 'ignore' })

function tree(root) {
  const children = new Map()
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8')
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1])
      children.set(ppid, [...(children.get(ppid) ?? []), Number(pid)])
    } catch {}
  }
  const all = [root]
  for (let i = 0; i < all.length; i++) all.push(...(children.get(all[i]) ?? []))
  return all
}
const pssOf = (pid) => {
  try {
    return Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1])
  } catch {
    return 0
  }
}
const comm = (pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').trim()
const webProcess = () =>
  tree(app.pid)
    .filter((p) => {
      try {
        return comm(p).startsWith('WebKitWebProces')
      } catch {
        return false
      }
    })
    .sort((a, b) => pssOf(b) - pssOf(a))[0]
const runTime = (pid) => Number(readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').split(' ')[0]) / 1e6
/** Run time of all the process's threads (the page's workers too). */
const allRunTime = (pid) =>
  readdirSync(`/proc/${pid}/task`).reduce((sum, t) => {
    try {
      return sum + Number(readFileSync(`/proc/${pid}/task/${t}/schedstat`, 'utf8').split(' ')[0]) / 1e6
    } catch {
      return sum
    }
  }, 0)
const openPage = (name) => spawnSync(EXECUTABLE, ['-s', '-page', name], { env, stdio: 'ignore', timeout: 10000 })
const xdotool = (...args) => spawnSync('xdotool', args, { encoding: 'utf8' }).stdout.trim()

let server
function clipboard(text) {
  const file = join(home, 'clip')
  writeFileSync(file, text)
  server?.kill()
  server = spawn('xclip', ['-selection', 'clipboard', '-i', '-quiet', file], { stdio: 'ignore' })
}

/**
 * Runs the steps (each may wait), sampling the web process until it is idle for a second:
 * the time to its last busy moment (any of its threads, the page's workers too) and the
 * longest stall of its main thread.
 */
async function watch(steps, limitMs = 180000) {
  const pid = webProcess()
  let lastT = performance.now()
  let lastRun = runTime(pid)
  let lastAll = allRunTime(pid)
  const t0 = lastT
  let stallStart = null
  let longest = 0
  let lastBusy = t0
  let done = false
  const acting = (async () => {
    for (const step of steps) await step()
    done = true
  })()
  while (performance.now() - t0 < limitMs) {
    await sleep(20)
    const t = performance.now()
    const run = runTime(pid)
    const all = allRunTime(pid)
    if ((run - lastRun) / (t - lastT) >= 0.75) {
      stallStart ??= lastT
      longest = Math.max(longest, t - stallStart)
    } else stallStart = null
    if ((all - lastAll) / (t - lastT) >= 0.75) lastBusy = t
    lastT = t
    lastRun = run
    lastAll = all
    if (done && t - lastBusy > 1000) break
  }
  await acting
  return { ms: Math.round(lastBusy - t0), stall: Math.round(longest) }
}

function gnuDiff(a, b) {
  const times = []
  for (let i = 0; i < 3; i++) {
    const t0 = process.hrtime.bigint()
    try {
      execFileSync('diff', [a, b], { stdio: 'ignore' })
    } catch {}
    times.push(Number(process.hrtime.bigint() - t0) / 1e6)
  }
  return Math.round(median(times))
}

const shot = (name) => process.env.SHOTS && spawnSync('import', ['-window', 'root', join(process.env.SHOTS, `${name}.png`)])
const fmt = (results, key) =>
  `${median(results.map((r) => r[key]))} ms [${results.map((r) => r[key]).join(', ')}]` +
  (key === 'ms' && results.some((r) => r.ms === 0) ? ' (a round did no work: the text did not arrive)' : '')

try {
  for (let i = 0; i < 300 && !existsSync(join(home, '.quorvane/pages.json')); i++) await sleep(100)
  await sleep(3000)
  const win = xdotool('search', '--onlyvisible', '--name', '^quorvane$').split('\n').pop()
  const g = Object.fromEntries(xdotool('getwindowgeometry', '--shell', win).split('\n').map((l) => l.split('=')))
  const at = (x, y) => xdotool('mousemove', String(Number(g.X) + x), String(Number(g.Y) + y), 'click', '1')
  const keys = (...k) => xdotool('key', ...k)
  const width = Number(g.WIDTH)
  const height = Number(g.HEIGHT)

  if (only !== 'sql') {
    for (const kind of ['line', 'lines'])
      for (const mb of SIZES) {
        const [left, right] = diffSides(kind, mb * MB)
        writeFileSync(join(home, 'a'), left)
        writeFileSync(join(home, 'b'), right)
        const reference = gnuDiff(join(home, 'a'), join(home, 'b'))
        const results = []
        for (let r = 0; r < rounds; r++) {
          openPage('home')
          await sleep(800)
          openPage('text-diff')
          await sleep(2000)
          clipboard(left)
          await sleep(500)
          // The two sides: the left and right halves of the content area below the header.
          const leftX = Math.round(width * 0.3)
          const rightX = Math.round(width * 0.8)
          const y = Math.round(height * 0.5)
          results.push(
            await watch([
              () => at(leftX, y),
              () => keys('ctrl+a', 'ctrl+v'),
              // The changed text, once the left paste is in (the page may swap its editors).
              async () => {
                await sleep(300)
                clipboard(right)
                await sleep(300)
              },
              () => at(rightX, y),
              () => keys('ctrl+a', 'ctrl+v'),
            ]),
          )
          shot(`diff-${kind}-${mb}`)
        }
        console.log(
          `window diff ${kind === 'line' ? 'single line' : 'multi-line'} ${mb} MB per side: busy for ${fmt(results, 'ms')}; longest stall ${fmt(results, 'stall')}; GNU diff ${reference} ms`,
        )
      }
  }

  if (only !== 'diff') {
    // The SQL page's header buttons, right-aligned: … Clipboard, Compression, Beautify.
    const CLIPBOARD = width - 235
    const BEAUTIFY = width - 45
    for (const mb of SIZES) {
      const text = sqlDump(mb * MB)
      const pasted = []
      const formatted = []
      for (let r = 0; r < rounds; r++) {
        openPage('home')
        await sleep(800)
        openPage('sql-editor')
        await sleep(2000)
        clipboard(text)
        await sleep(500)
        pasted.push(await watch([() => at(CLIPBOARD, 51)]))
        formatted.push(await watch([() => at(BEAUTIFY, 51)]))
        shot(`sql-${mb}`)
      }
      console.log(`window sql ${mb} MB: Clipboard busy for ${fmt(pasted, 'ms')}, longest stall ${fmt(pasted, 'stall')}; Beautify busy for ${fmt(formatted, 'ms')}, longest stall ${fmt(formatted, 'stall')}`)
    }
  }
} finally {
  app.kill('SIGTERM')
  await sleep(1000)
  server?.kill()
  rmSync(home, { recursive: true, force: true })
}
