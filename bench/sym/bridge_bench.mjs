// Sym Encrypt and Decrypt of large texts through the bridge of the browser shell (loopback
// HTTP, as a page calls them), against `openssl enc` on the same bytes. AES-128-CBC with
// PKCS#7 and base64, key and IV "9572" fitted to 16 bytes. Our time runs from sending the
// call to the parsed result text, both JSON layers included; openssl's is the whole
// command reading its input from a file and writing its base64 output to a file (feeding it
// through pipes from this script would mostly measure the pipes). Medians of RUNS runs. Each size is measured
// twice: as a browser page makes the call (Accept-Encoding as Chromium and WebKit send it,
// so the server may compress the reply) and as a plain client that accepts no encoding. The CPU columns (the
// server process, this script's own share as the page, user+system of openssl) show the
// same comparison without the noise of a busy machine.
//
//   node bridge_bench.mjs [MEGABYTES...]     (default: 1 10; RUNS=5; CLIENTS="page plain")
import { spawnSync } from 'node:child_process'
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { startApp, median, nowMs, BROWSER_ACCEPT_ENCODING } from '../bridge/app.mjs'

const sizes = (process.argv.slice(2).length ? process.argv.slice(2) : ['1', '10']).map(Number)
const RUNS = Number(process.env.RUNS ?? 5)
const CLIENTS = (process.env.CLIENTS ?? 'page plain').split(/\s+/).filter(Boolean)
const TARGET = 0.5

const KEY = '9572'
const fitted = Buffer.concat([Buffer.from(KEY), Buffer.alloc(12)]).toString('hex')
const argsOf = (text) => ['AES', text, KEY, 16, KEY, 'CBC', 'PKCS7', 'utf8', 'base64']

// Printable ASCII with a fixed seed: valid UTF-8, a few characters JSON must escape.
function text(bytes) {
  const out = Buffer.alloc(bytes)
  let x = 0x9e3779b9
  for (let i = 0; i < bytes; i++) {
    x ^= x << 13
    x ^= x >>> 17
    x ^= x << 5
    out[i] = 0x20 + ((x >>> 0) % 95)
  }
  return out.toString('latin1')
}

const scratch = mkdtempSync(join(tmpdir(), 'quorvane-bench-'))
const timesFile = join(scratch, 'times')

const inFile = join(scratch, 'in')
const outFile = join(scratch, 'out')
let inFileText

// openssl from file to file; the input file is written (once per text) outside the timing.
function openssl(decrypt, input) {
  if (inFileText !== input) {
    writeFileSync(inFile, input, 'latin1')
    inFileText = input
  }
  const args = ['enc', '-aes-128-cbc', '-K', fitted, '-iv', fitted, '-base64', '-A', '-in', inFile, '-out', outFile]
  if (decrypt) args.splice(1, 0, '-d')
  const start = nowMs()
  const run = spawnSync('/usr/bin/time', ['-f', '%U %S', '-o', timesFile, 'openssl', ...args], { stdio: ['ignore', 'ignore', 'pipe'] })
  const ms = nowMs() - start
  if (run.status !== 0) throw new Error(`openssl: ${run.stderr}`)
  const [user, system] = readFileSync(timesFile, 'utf8').trim().split(' ').map(Number)
  return { ms, cpu: (user + system) * 1000, out: readFileSync(outFile, 'latin1').trim() }
}

async function ours(app, method, input) {
  const server = app.cpuMs()
  const client = process.cpuUsage()
  const start = nowMs()
  const reply = JSON.parse(await app.call('sym', 'Sym', method, argsOf(input)))
  const ms = nowMs() - start
  const { user, system } = process.cpuUsage(client)
  if (!reply.success) throw new Error(`${method}: ${reply.message}`)
  return { ms, server: app.cpuMs() - server, client: (user + system) / 1000, out: reply.message }
}

const mbps = (bytes, ms) => bytes / 1e6 / (ms / 1000)

const plainTexts = new Map(sizes.map((mb) => [mb, text(mb * 1e6)]))
const cipherTexts = new Map([...plainTexts].map(([mb, plain]) => [mb, openssl(false, plain).out]))
const results = []

async function measure(client) {
  const app = await startApp({ acceptEncoding: client === 'page' ? BROWSER_ACCEPT_ENCODING : '' })
  try {
    await ours(app, 'Encrypt', 'warm-up')
    for (const mb of sizes) {
      const plain = plainTexts.get(mb)
      for (const method of ['Encrypt', 'Decrypt']) {
        const decrypt = method === 'Decrypt'
        const input = decrypt ? cipherTexts.get(mb) : plain
        const our = []
        const their = []
        for (let i = 0; i < RUNS; i++) {
          const a = await ours(app, method, input)
          const b = openssl(decrypt, input)
          if (a.out !== b.out) throw new Error(`${method} ${mb} MB: output differs from openssl`)
          our.push(a)
          their.push(b)
        }
        const row = {
          client,
          mb,
          method,
          ourMs: median(our.map((r) => r.ms)),
          theirMs: median(their.map((r) => r.ms)),
          serverCpu: median(our.map((r) => r.server)),
          clientCpu: median(our.map((r) => r.client)),
          theirCpu: median(their.map((r) => r.cpu)),
        }
        results.push(row)
        print(row, plain.length)
      }
    }
  } finally {
    await app.stop()
  }
}

// Throughput counts plaintext bytes either way; the ratio is openssl's time over ours.
function print(r, bytes) {
  console.log(
    `  ${r.client.padEnd(6)} ${String(r.mb).padStart(3)} MB  ${r.method.padEnd(8)} ${r.ourMs.toFixed(1).padStart(8)} ${mbps(bytes, r.ourMs).toFixed(1).padStart(7)} ` +
      `${r.theirMs.toFixed(1).padStart(12)} ${mbps(bytes, r.theirMs).toFixed(1).padStart(7)}    ${(r.theirMs / r.ourMs).toFixed(2).padStart(5)}x   ` +
      `${r.serverCpu.toFixed(0).padStart(14)} ${r.clientCpu.toFixed(0).padStart(5)} ${r.theirCpu.toFixed(0).padStart(8)}`,
  )
}

try {
  console.log(`AES-128-CBC PKCS7 base64 through the bridge vs openssl enc, median of ${RUNS} runs`)
  console.log('  client  size   op        ours ms   MB/s    openssl ms   MB/s    ours/openssl   CPU ms: server  page  openssl')
  for (const client of CLIENTS) await measure(client)
  for (const r of results.filter((r) => r.mb === 10 && r.method === 'Encrypt')) {
    const ratio = r.theirMs / r.ourMs
    console.log(`  ${r.client}: AES-CBC 10 MB encrypt ${ratio.toFixed(2)}x openssl (target >= ${TARGET}x): ${ratio >= TARGET ? 'met' : 'NOT met'}`)
  }
} finally {
  rmSync(scratch, { recursive: true, force: true })
}
