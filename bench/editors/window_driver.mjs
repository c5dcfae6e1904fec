// What the window benchmarks drive the real window (GTK + WebKitGTK) under a virtual
// display with, as a user would: the program with a home folder and a notify port of its
// own, pages opened through the launcher's page requests, clicks and keys through xdotool,
// and the desktop clipboard held by a GTK program (clipboard_owner.py) as an editor or a
// browser the user copied from holds it.
//
// The web process's main thread is watched from outside through its scheduler statistics
// (sampled every 20 ms; the kernel counts run time by ticks of a few ms): a stall is a run
// of samples in which it ran at least 75 % of the time, so it covers long tasks and the
// frames they delay (to about 20 ms).
//
// Every case checks that the text arrived: the page's text is copied back out of it (a
// click into the editor, Ctrl+A, Ctrl+C) and read from the desktop clipboard with xclip.
import { spawn, spawnSync } from 'node:child_process'
import { createInterface } from 'node:readline'
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { EXECUTABLE } from '../bridge/app.mjs'

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms))
const OWNER = join(dirname(fileURLToPath(import.meta.url)), 'clipboard_owner.py')
// The system's Python, which has the GTK bindings (a Python of the user's own may not).
const PYTHON = existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3'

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
const comm = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim()
  } catch {
    return ''
  }
}
const runTime = (pid, task = pid) => {
  try {
    return Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]) / 1e6
  } catch {
    return 0
  }
}
/** Run time of all the process's threads (the page's workers too). */
const allRunTime = (pid) => {
  try {
    return readdirSync(`/proc/${pid}/task`).reduce((sum, t) => sum + runTime(pid, t), 0)
  } catch {
    return 0
  }
}
const xdotool = (...args) => spawnSync('xdotool', args, { encoding: 'utf8' }).stdout.trim()

/** Starts the program in the window; resolves once its pages have published their list. */
export async function startWindow(name) {
  const home = mkdtempSync(join(tmpdir(), `${name}-`))
  const env = {
    ...process.env,
    HOME: home,
    LANG: 'C.UTF-8',
    LANGUAGE: 'en_US',
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    // Page requests must reach this window, not another instance running on the machine.
    QUORVANE_NOTIFY_PORT: String(20000 + (process.pid % 40000)),
  }
  const app = spawn(EXECUTABLE, [], { cwd: home, env, stdio: 'ignore' })
  const pagesFile = join(home, '.quorvane/pages.json')
  for (let i = 0; i < 300 && !existsSync(pagesFile); i++) await sleep(100)
  await sleep(3000)
  const win = xdotool('search', '--onlyvisible', '--name', '^quorvane$').split('\n').pop()
  const geometry = Object.fromEntries(
    xdotool('getwindowgeometry', '--shell', win)
      .split('\n')
      .map((l) => l.split('=')),
  )
  const x0 = Number(geometry.X)
  const y0 = Number(geometry.Y)
  let owner = null

  const w = {
    home,
    width: Number(geometry.WIDTH),
    height: Number(geometry.HEIGHT),
    pages: () =>
      JSON.parse(readFileSync(pagesFile, 'utf8'))
        .map((p) => p.name ?? p.arg)
        .filter(Boolean),
    /** PSS of the program and every process it started, in MiB. */
    pssMiB: () => Math.round(tree(app.pid).reduce((sum, p) => sum + pssOf(p), 0) / 1024),
    /** The web process showing the pages: the largest of the program's web processes. */
    webProcess: () =>
      tree(app.pid)
        .filter((p) => comm(p).startsWith('WebKitWebProces'))
        .sort((a, b) => pssOf(b) - pssOf(a))[0],
    /** Opens a page through the launcher, as a launcher's page request does. */
    openPage: (page) => spawnSync(EXECUTABLE, ['-s', '-page', page], { env, stdio: 'ignore', timeout: 10000 }),
    /** A click at a point of the window. */
    click: (x, y) => xdotool('mousemove', String(x0 + x), String(y0 + y), 'click', '1'),
    keys: (...k) => xdotool('key', ...k),
    shot: (label) => process.env.SHOTS && spawnSync('import', ['-window', 'root', join(process.env.SHOTS, `${label}.png`)]),

    /** Puts the text on the desktop clipboard, held by a program of ours until the next. */
    async setClipboard(text) {
      owner?.kill()
      const file = join(home, 'clip')
      writeFileSync(file, text)
      owner = spawn(PYTHON, [OWNER, file], { stdio: ['ignore', 'pipe', 'inherit'] })
      const lines = createInterface({ input: owner.stdout })
      await new Promise((resolve, reject) => {
        lines.once('line', resolve)
        owner.once('exit', (code) => reject(new Error(`the clipboard owner ended (${code}); it needs python3-gi and GTK's bindings`)))
      })
    },

    /**
     * The text of the editor at the point: a click into it, Ctrl+A, Ctrl+C, then the
     * desktop clipboard read with xclip once the page has put something new there.
     * Null when nothing came within the time limit.
     */
    async textAt(x, y, limitMs = 60000) {
      const marker = `nothing copied ${Date.now()}`
      await w.setClipboard(marker)
      w.click(x, y)
      await sleep(500)
      w.keys('ctrl+a')
      await sleep(500)
      w.keys('ctrl+c')
      const t0 = performance.now()
      while (performance.now() - t0 < limitMs) {
        await sleep(250)
        const r = spawnSync('xclip', ['-selection', 'clipboard', '-o'], { maxBuffer: 1 << 30, encoding: 'utf8', timeout: 30000 })
        if (r.status === 0 && r.stdout !== marker) return r.stdout
      }
      return null
    },

    /**
     * Checks the text of the editor at the point (see textAt): "ok", or what is wrong with
     * it. A key press the page missed (the selection stayed empty, so only a line was
     * copied) is not the page's text: up to three tries.
     */
    async checkTextAt(x, y, check, label = 'text') {
      let verdict
      let got
      for (let i = 0; i < 3 && verdict !== 'ok'; i++) verdict = check((got = await w.textAt(x, y)))
      // SHOTS keeps the text a check found wrong.
      if (verdict !== 'ok' && process.env.SHOTS && got !== null) writeFileSync(join(process.env.SHOTS, `${label}.txt`), got)
      return verdict
    },

    /**
     * Runs the steps (each may wait), sampling until the work is over: idle for a second
     * after it was busy (or, when it never gets busy, for `quietMs`). Busy means any
     * thread of the program's processes (the window's, which reads the desktop clipboard,
     * and the web process with the page's workers) or of the program holding the
     * clipboard, which serves a large text in pieces while the page waits. Returns the time
     * to the last moment the web process's main thread was busy (`ms`), to the last busy
     * moment of any of them (`all`: the page's workers finishing, the language service
     * checking the text), and the main thread's longest stall.
     */
    async watch(steps, { limitMs = 180000, quietMs = 5000 } = {}) {
      const pid = w.webProcess()
      const busyTime = () => [...tree(app.pid), ...(owner ? [owner.pid] : [])].reduce((sum, p) => sum + allRunTime(p), 0)
      let lastT = performance.now()
      let lastRun = runTime(pid)
      let lastBusyRun = busyTime()
      const t0 = lastT
      let stallStart = null
      let longest = 0
      let lastBusy = null
      let lastMain = null
      let done = false
      const acting = (async () => {
        for (const step of [steps].flat()) await step()
        done = true
      })()
      while (performance.now() - t0 < limitMs) {
        await sleep(20)
        const t = performance.now()
        const run = runTime(pid)
        const busyRun = busyTime()
        if ((run - lastRun) / (t - lastT) >= 0.75) {
          lastMain = t
          stallStart ??= lastT
          longest = Math.max(longest, t - stallStart)
        } else stallStart = null
        if ((busyRun - lastBusyRun) / (t - lastT) >= 0.75) lastBusy = t
        lastT = t
        lastRun = run
        lastBusyRun = busyRun
        if (done && (lastBusy === null ? t - t0 > quietMs : t - lastBusy > 1000)) break
      }
      await acting
      return { ms: Math.round((lastMain ?? t0) - t0), all: Math.round((lastBusy ?? t0) - t0), stall: Math.round(longest) }
    },

    async close() {
      app.kill('SIGTERM')
      await sleep(1000)
      owner?.kill()
      rmSync(home, { recursive: true, force: true })
    },
  }
  return w
}

/**
 * Whether a text read back from the page is the one pasted: "ok", or what differs (its
 * length, where it first differs).
 */
export function sameText(got, want) {
  if (got === null) return 'nothing could be copied out of the page'
  if (got === want) return 'ok'
  let i = 0
  while (i < got.length && i < want.length && got[i] === want[i]) i++
  return `the page holds ${got.length} characters of the ${want.length} pasted (they differ from character ${i})`
}

/**
 * A line for a case: the median and every round; FAILED with why when a round's text did
 * not arrive or came out wrong. A round whose page stopped and kept the text as it was
 * ("unchanged") is counted apart.
 */
export function summary(results, key, median) {
  const failed = results.filter((r) => r.check && r.check !== 'ok' && r.check !== 'unchanged')
  const unchanged = results.filter((r) => r.check === 'unchanged').length
  const figure = (k) => `${median(results.map((r) => r[k]))} ms [${results.map((r) => r[k]).join(', ')}]`
  const both = key === 'ms' ? `${figure('ms')}, all work ${figure('all')}` : figure(key)
  const note = unchanged ? ` (${unchanged} of ${results.length} rounds stopped and kept the text as pasted)` : ''
  return failed.length ? `FAILED (${failed.length} of ${results.length} rounds: ${failed[0].check}) ${both}${note}` : both + note
}
