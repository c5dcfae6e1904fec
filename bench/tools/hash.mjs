// SHA-256 of a 1 GB file through the Hash service (the browser shell's bridge, as the Hash
// & Checksum page calls it) and through the command line, each against coreutils
// sha256sum on the same file in the same run, and against `openssl dgst -sha256`, which
// runs the same digest code as the back end (so that ratio is the cost of the read loop,
// the bridge and the start). The runs alternate (references, subject, references,
// subject …) after a warm-up that also brings the file into the page cache; each
// subject's ratios are taken against the reference runs just before it, and the report
// gives medians. Goal: both ratios to sha256sum ≤ 1.25.
//
//   bench/tools/run.sh hash        (ROUNDS=5, SIZE_MB=1024; needs build/quorvane or $QUORVANE_EXE)
import { spawnSync } from 'node:child_process'
import { closeSync, mkdtempSync, openSync, rmSync, writeSync } from 'node:fs'
import { randomFillSync } from 'node:crypto'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { EXECUTABLE, median, nowMs, startApp } from '../bridge/app.mjs'

const rounds = Number(process.env.ROUNDS ?? 5)
const sizeMb = Number(process.env.SIZE_MB ?? 1024)
const folder = mkdtempSync(join(tmpdir(), 'quorvane-hash-bench-'))
const path = join(folder, 'input.bin')

// Random bytes, so that no layer below can make the file cheaper to read than a real one.
const fd = openSync(path, 'w')
const chunk = Buffer.alloc(8 << 20)
for (let written = 0; written < sizeMb << 20; written += chunk.length) writeSync(fd, randomFillSync(chunk))
closeSync(fd)

function timedProcess(command, args) {
  const t0 = nowMs()
  const run = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 20 })
  const ms = nowMs() - t0
  if (run.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${run.stderr}`)
  return { ms, out: run.stdout }
}
const sha256sum = () => {
  const { ms, out } = timedProcess('sha256sum', [path])
  return { ms, value: out.split(' ')[0] }
}
const openssl = () => {
  const { ms, out } = timedProcess('openssl', ['dgst', '-sha256', '-r', path])
  return { ms, value: out.split(' ')[0] }
}
const cli = () => {
  const { ms, out } = timedProcess(EXECUTABLE, ['hash', '--algorithm', 'SHA-256', path])
  return { ms, value: out.replace(/^SHA-256 {2}/, '').trim() }
}

const app = await startApp()
try {
  const bridge = async () => {
    const t0 = nowMs()
    const result = await app.call('hash', 'Hash', 'File', [path, { algorithms: ['SHA-256'] }])
    const ms = nowMs() - t0
    if (result.error) throw new Error(`Hash.File: ${result.error} ${result.detail}`)
    return { ms, value: result.digests[0].value }
  }
  const subjects = { bridge: { run: bridge, times: [], references: [], openssl: [] }, cli: { run: cli, times: [], references: [], openssl: [] } }
  // Warm-up: every command once, the file into the page cache; the values must agree.
  const want = sha256sum().value
  if (openssl().value !== want) throw new Error('openssl and sha256sum disagree')
  for (const [name, s] of Object.entries(subjects)) {
    const got = (await s.run()).value
    if (got !== want) throw new Error(`${name} gave ${got}, sha256sum ${want}`)
  }
  for (let r = 0; r < rounds; r++) {
    for (const s of Object.values(subjects)) {
      s.references.push(sha256sum().ms)
      s.openssl.push(openssl().ms)
      s.times.push((await s.run()).ms)
    }
  }
  const ms = (v) => `${Math.round(v)} ms`
  for (const [name, s] of Object.entries(subjects)) {
    const ratios = s.times.map((t, i) => t / s.references[i])
    const opensslRatios = s.times.map((t, i) => t / s.openssl[i])
    const label = name === 'bridge' ? 'Hash.File over the bridge' : 'quorvane hash --algorithm SHA-256'
    console.log(
      `SHA-256 of ${sizeMb} MB, ${label}: ${ms(median(s.times))} vs sha256sum ${ms(median(s.references))} → ` +
        `${median(ratios).toFixed(2)}× (min ${Math.min(...ratios).toFixed(2)}, max ${Math.max(...ratios).toFixed(2)}; goal ≤ 1.25×); ` +
        `vs openssl dgst -sha256 ${ms(median(s.openssl))} → ${median(opensslRatios).toFixed(2)}×`,
    )
  }
} finally {
  await app.stop()
  rmSync(folder, { recursive: true, force: true })
}
