// The editor pages in the real window (GTK + WebKitGTK) under a virtual display, driven as
// a user would: the launcher opens a page, the X clipboard holds the document, xdotool
// presses the page's Clipboard button (the shell reads the desktop clipboard), then Format. The web process's main thread is watched from outside through
// its scheduler statistics (sampled every 20 ms; the kernel counts run time by ticks of a
// few ms): a stall is a run of samples in which it ran at least 75 % of the time, so it
// covers long tasks and the frames they delay (to about 20 ms). The
// reference is idle memory of the same window at start. Memory: PSS of the program and
// every process it started, idle after start, after opening every page of the page list
// once, and after going back to the home page.
//
//   bench/editors/run.sh window      (under xvfb-run by run.sh; needs xdotool and xclip;
//                                    ROUNDS, EDITOR_SIZES as in run.mjs, SHOTS=<folder> keeps screenshots)
import { spawn, spawnSync } from 'node:child_process'
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { EXECUTABLE } from '../bridge/app.mjs'
import { MB, SIZES, jsonOf, xmlOf } from './documents.mjs'
import { median } from './harness.mjs'

const sleep = (ms) => new Promise((r) => setTimeout(r, ms))
const rounds = Number(process.env.ROUNDS ?? 3)
const home = mkdtempSync(join(tmpdir(), 'editors-window-'))
// A notify port of its own: the launcher's page requests must reach this window, not
// another instance running on the machine.
const port = 20000 + (process.pid % 20000)
const env = { ...process.env, HOME: home, LANG: 'C.UTF-8', LANGUAGE: 'en_US', WEBKIT_DISABLE_COMPOSITING_MODE: '1', QUORVANE_NOTIFY_PORT: String(port) }
const app = spawn(EXECUTABLE, [], { cwd: home, env, stdio: 'ignore' })

/** The process and all its descendants. */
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
const pssMiB = () => Math.round(tree(app.pid).reduce((sum, p) => sum + pssOf(p), 0) / 1024)
const comm = (pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').trim()
// The web process showing the pages: the largest of the program's web processes.
const webProcess = () =>
  tree(app.pid)
    .filter((p) => { try { return comm(p).startsWith('WebKitWebProces') } catch { return false } })
    .sort((a, b) => pssOf(b) - pssOf(a))[0]
const runTime = (pid) => Number(readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').split(' ')[0]) / 1e6

/** Opens a page through the launcher, as a launcher's page request does. */
const openPage = (name) => spawnSync(EXECUTABLE, ['-s', '-page', name], { env, stdio: 'ignore', timeout: 10000 })
const xdotool = (...args) => spawnSync('xdotool', args, { encoding: 'utf8' }).stdout.trim()

/** Puts text on the X clipboard: an xclip of ours serves it until the next one takes over. */
let server
function clipboard(text) {
  const file = join(home, 'clip')
  writeFileSync(file, text)
  server?.kill()
  server = spawn('xclip', ['-selection', 'clipboard', '-i', '-quiet', file], { stdio: 'ignore' })
}

/**
 * Runs `act`, then samples the web process's main thread until it has been idle for a
 * second (at most `limitMs`): the time to the last busy moment and the longest stall.
 */
async function watch(act, limitMs = 120000) {
  const pid = webProcess()
  // DEBUG=1 names the sampled process among the program's.
  if (process.env.DEBUG) console.log(`web process ${pid}:`, tree(app.pid).map((p) => `${p} ${comm(p)} ${Math.round(pssOf(p) / 1024)} MiB`).join(", "))
  let lastT = performance.now()
  let lastRun = runTime(pid)
  const t0 = lastT
  act()
  let stallStart = null
  let longest = 0
  let lastBusy = t0
  while (performance.now() - t0 < limitMs) {
    await sleep(20)
    const t = performance.now()
    const run = runTime(pid)
    const busy = (run - lastRun) / (t - lastT) >= 0.75
    if (busy) {
      stallStart ??= lastT
      longest = Math.max(longest, t - stallStart)
      lastBusy = t
    } else stallStart = null
    lastT = t
    lastRun = run
    if (t - lastBusy > 1000) break
  }
  return { ms: Math.round(lastBusy - t0), stall: Math.round(longest) }
}

try {
  for (let i = 0; i < 300 && !existsSync(join(home, '.quorvane/pages.json')); i++) await sleep(100)
  await sleep(3000)
  const idle = pssMiB()
  const pages = JSON.parse(readFileSync(join(home, '.quorvane/pages.json'), 'utf8')).map((p) => p.name ?? p.arg).filter(Boolean)
  for (const name of pages) {
    openPage(name)
    await sleep(1500)
    if (process.env.DEBUG) console.log(`opened ${name}: ${pssMiB()} MiB`)
  }
  await sleep(3000)
  const visited = pssMiB()
  openPage('home')
  await sleep(5000)
  const left = pssMiB()
  console.log(`window memory: idle ${idle} MiB; after opening ${pages.length} pages ${visited} MiB (${(visited / idle).toFixed(2)}× idle); back on the home page ${left} MiB (${(left / idle).toFixed(2)}×)`)

  const win = xdotool('search', '--onlyvisible', '--name', '^quorvane$').split('\n').pop()
  const geometry = Object.fromEntries(xdotool('getwindowgeometry', '--shell', win).split('\n').map((l) => l.split('=')))
  // The header buttons, right-aligned, the same on both pages: Simple … Clipboard … Format.
  const click = (x) => xdotool('mousemove', String(Number(geometry.X) + x), String(Number(geometry.Y) + 51), 'click', '1')
  const SIMPLE = 404
  const CLIPBOARD = 740
  const FORMAT = 948
  for (const [page, kind, make] of [['json-editor', 'JSON', jsonOf], ['xml-format', 'XML', xmlOf]])
    for (const mb of SIZES)
      for (const shape of [false, true]) {
        const text = kind === 'JSON' ? make(mb * MB, shape ? 2 : 0) : make(mb * MB, shape)
        const pasted = []
        const formatted = []
        for (let r = 0; r < rounds; r++) {
          openPage(page)
          await sleep(1000)
          await watch(() => click(SIMPLE))
          clipboard(text)
          await sleep(500)
          pasted.push(await watch(() => click(CLIPBOARD)))
          if (process.env.SHOTS) spawnSync('import', ['-window', 'root', join(process.env.SHOTS, `${kind}-${mb}-${shape}.png`)])
          if (!shape) formatted.push(await watch(() => click(FORMAT)))
        }
        const line = (label, results) =>
          console.log(`window ${kind} ${label} ${mb} MB ${shape ? 'indented' : 'one line'}: busy for ${median(results.map((r) => r.ms))} ms [${results.map((r) => r.ms).join(', ')}]; longest stall ${median(results.map((r) => r.stall))} ms [${results.map((r) => r.stall).join(', ')}]`)
        line('Clipboard', pasted)
        if (!shape) line('Format', formatted)
      }
} finally {
  app.kill('SIGTERM')
  await sleep(1000)
  server?.kill()
  rmSync(home, { recursive: true, force: true })
}
