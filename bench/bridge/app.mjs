// Starts build/quorvane in browser mode with a temporary home folder and calls its bridge
// over one keep-alive connection, as a page would.
import { spawn } from 'node:child_process'
import { mkdtempSync, readFileSync, rmSync } from 'node:fs'
import http from 'node:http'
import zlib from 'node:zlib'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

export const ROOT = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..')
export const EXECUTABLE = process.env.QUORVANE_EXE ?? join(ROOT, 'build/quorvane')

/** What Chromium and WebKit send with every request a page makes. */
export const BROWSER_ACCEPT_ENCODING = 'gzip, deflate, br'

const decoders = { gzip: zlib.gunzipSync, deflate: zlib.inflateSync, br: zlib.brotliDecompressSync }

/**
 * acceptEncoding: the Accept-Encoding header of every call; empty sends none (the server
 * then never compresses), BROWSER_ACCEPT_ENCODING makes the calls as a page's would be.
 */
export async function startApp({ acceptEncoding = '' } = {}) {
  const home = mkdtempSync(join(tmpdir(), 'quorvane-bench-'))
  const child = spawn(EXECUTABLE, [], {
    cwd: home,
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, HOME: home, QUORVANE_SHELL: 'browser', QUORVANE_LISTEN: '127.0.0.1:0' },
  })
  let out = ''
  const serving = await new Promise((resolveUrl, reject) => {
    const timer = setTimeout(() => reject(new Error(`no serving line:\n${out}`)), 15000)
    child.stdout.on('data', (chunk) => {
      out += chunk
      const m = /serving http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]+)/.exec(out)
      if (m) {
        clearTimeout(timer)
        resolveUrl({ port: Number(m[1]), token: m[2] })
      }
    })
    child.stderr.on('data', (chunk) => (out += chunk))
    child.on('exit', (code) => reject(new Error(`exited with ${code}:\n${out}`)))
  })
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 })
  let nextId = 0
  let sockets = 0

  /**
   * Posts one call; resolves with the reply envelope's text. A kept-alive connection that
   * the server closed just as it was reused fails with EPIPE or ECONNRESET: such a call
   * is sent once more on a new connection.
   */
  async function post(pkg, type, method, args) {
    const body = JSON.stringify({ id: ++nextId, pkg, type, method, args })
    try {
      return await send(body)
    } catch (e) {
      if (e.code !== 'EPIPE' && e.code !== 'ECONNRESET') throw e
      return send(body)
    }
  }

  function send(body) {
    return new Promise((resolveReply, reject) => {
      const req = http.request(
        {
          host: '127.0.0.1',
          port: serving.port,
          path: '/_bridge/call',
          method: 'POST',
          agent,
          headers: {
            'Content-Type': 'application/json',
            'Content-Length': Buffer.byteLength(body),
            'X-Bridge-Token': serving.token,
            ...(acceptEncoding ? { 'Accept-Encoding': acceptEncoding } : {}),
          },
        },
        (res) => {
          const chunks = []
          res.on('data', (c) => chunks.push(c))
          res.on('end', () => {
            try {
              const body = Buffer.concat(chunks)
              const decode = decoders[res.headers['content-encoding']]
              resolveReply((decode ? decode(body) : body).toString('utf8'))
            } catch (e) {
              reject(e)
            }
          })
          res.on('error', reject)
        },
      )
      req.on('socket', (s) => {
        if (!s.quorvaneSeen) {
          s.quorvaneSeen = true
          sockets++
        }
      })
      req.on('error', reject)
      req.end(body)
    })
  }

  /** Calls a bound method and returns its result, parsed as a page would. */
  async function call(pkg, type, method, args = []) {
    const reply = JSON.parse(await post(pkg, type, method, args))
    if (reply.error !== undefined) throw new Error(reply.error)
    return reply.result
  }

  async function stop() {
    agent.destroy()
    if (child.exitCode === null) {
      const exited = new Promise((r) => child.once('exit', r))
      child.kill('SIGTERM')
      await Promise.race([exited, new Promise((r) => setTimeout(r, 3000))])
      if (child.exitCode === null) child.kill('SIGKILL')
    }
    rmSync(home, { recursive: true, force: true })
  }

  /** CPU time the server process has used so far, in milliseconds (10 ms steps). */
  function cpuMs() {
    const stat = readFileSync(`/proc/${child.pid}/stat`, 'utf8')
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ')
    return (Number(fields[11]) + Number(fields[12])) * 10
  }

  const url = `http://127.0.0.1:${serving.port}/?token=${serving.token}`
  return { url, call, post, stop, cpuMs, connections: () => sockets }
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b)
  const mid = sorted.length >> 1
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2
}

export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b)
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))]
}

export const nowMs = () => Number(process.hrtime.bigint()) / 1e6
