// Starts the real executable in browser mode with a fresh home folder for each test and
// opens its pages in Chromium.
import { test as base, expect, type Page } from '@playwright/test'
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process'
import { mkdtempSync, readFileSync, existsSync, rmSync, writeFileSync, mkdirSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { createServer, type AddressInfo } from 'node:net'
import { fileURLToPath } from 'node:url'

export const EXECUTABLE = process.env.QUORVANE_EXE ?? resolve(fileURLToPath(new URL('.', import.meta.url)), '../../build/quorvane')

/** A free TCP port on the loopback interface. */
export function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer()
    server.once('error', reject)
    server.listen(0, '127.0.0.1', () => {
      const port = (server.address() as AddressInfo).port
      server.close(() => resolvePort(port))
    })
  })
}

export interface RunningApp {
  /** Address of the pages, token included. */
  url: string
  origin: string
  token: string
  /** The temporary home folder of this run. */
  home: string
  /** The settings folder (home/.quorvane). */
  settingsDir: string
  /** The port of this instance's launcher endpoint (each test gets its own). */
  notifyPort: number
  /** The environment the instance runs with (home, language, ports). */
  env: Record<string, string>
  process: ChildProcessWithoutNullStreams
  output(): string
  /** Calls a bound method directly, as the pages do. */
  call<T = unknown>(pkg: string, type: string, method: string, args?: unknown[]): Promise<T>
  readSettings(): Record<string, unknown>
  stop(): Promise<void>
}

export interface StartOptions {
  /** Text of app.conf written before the start. */
  settings?: string | Record<string, unknown>
  args?: string[]
  env?: Record<string, string>
  home?: string
  /** Another copy of the program to run (tests that let it replace its own file). */
  executable?: string
  /** Runs the program as another user (the home folder must belong to it). */
  uid?: number
  gid?: number
}

export async function startApp(options: StartOptions = {}): Promise<RunningApp> {
  const home = options.home ?? mkdtempSync(join(tmpdir(), 'quorvane-e2e-'))
  const settingsDir = join(home, '.quorvane')
  if (options.settings !== undefined) {
    mkdirSync(settingsDir, { recursive: true })
    const text = typeof options.settings === 'string' ? options.settings : JSON.stringify(options.settings, null, 2)
    writeFileSync(join(settingsDir, 'app.conf'), text)
  }
  const notifyPort = await freePort()
  const env: Record<string, string> = {
    ...(process.env as Record<string, string>),
    HOME: home,
    LANG: 'en_US.UTF-8',
    QUORVANE_SHELL: 'browser',
    QUORVANE_LISTEN: '127.0.0.1:0',
    QUORVANE_NOTIFY_PORT: String(notifyPort),
    // No test talks to services outside this machine: analytics and the update server
    // point at a closed loopback port unless a test brings its own stand-in.
    QUORVANE_ANALYTICS_URL: 'http://127.0.0.1:9',
    QUORVANE_UPDATE_BASE: 'http://127.0.0.1:9',
    ...options.env,
  }
  const child = spawn(options.executable ?? EXECUTABLE, options.args ?? [], { cwd: home, env, uid: options.uid, gid: options.gid })
  let out = ''
  const url = await new Promise<string>((resolveUrl, reject) => {
    const timer = setTimeout(() => reject(new Error(`no serving line; output:\n${out}`)), 15_000)
    child.stdout.on('data', (chunk: Buffer) => {
      out += chunk.toString()
      const m = /serving (http:\/\/\S+)/.exec(out)
      if (m) {
        clearTimeout(timer)
        resolveUrl(m[1])
      }
    })
    child.stderr.on('data', (chunk: Buffer) => (out += chunk.toString()))
    child.on('exit', (code) => reject(new Error(`exited with ${code}; output:\n${out}`)))
  })
  const parsed = new URL(url)
  const token = parsed.searchParams.get('token') ?? ''
  let nextId = 0
  return {
    url,
    origin: parsed.origin,
    token,
    home,
    settingsDir,
    notifyPort,
    env,
    process: child,
    output: () => out,
    async call<T>(pkg: string, type: string, method: string, args: unknown[] = []) {
      const response = await fetch(`${parsed.origin}/_bridge/call`, {
        method: 'POST',
        headers: { 'X-Bridge-Token': token, 'Content-Type': 'application/json' },
        body: JSON.stringify({ id: ++nextId, pkg, type, method, args }),
      })
      const reply = (await response.json()) as { result?: T; error?: string }
      if (reply.error !== undefined) throw new Error(reply.error)
      return reply.result as T
    },
    readSettings() {
      return JSON.parse(readFileSync(join(settingsDir, 'app.conf'), 'utf8')) as Record<string, unknown>
    },
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((r) => child.once('exit', r))
        child.kill('SIGTERM')
        await Promise.race([exited, new Promise((r) => setTimeout(r, 3000))])
        if (child.exitCode === null) child.kill('SIGKILL')
      }
      if (!options.home) rmSync(home, { recursive: true, force: true })
    },
  }
}

/** Waits until a file exists and returns its text. */
export async function waitForFile(path: string, timeoutMs = 15_000): Promise<string> {
  const until = Date.now() + timeoutMs
  while (Date.now() < until) {
    if (existsSync(path)) return readFileSync(path, 'utf8')
    await new Promise((r) => setTimeout(r, 50))
  }
  throw new Error(`${path} did not appear`)
}

/** A test with a running app (fresh home) and its page already opened. */
export const test = base.extend<{ app: RunningApp; appPage: Page }>({
  app: async ({}, use) => {
    const app = await startApp()
    await use(app)
    await app.stop()
  },
  appPage: async ({ page, app }, use) => {
    await page.goto(app.url)
    await use(page)
  },
})

export { expect }
