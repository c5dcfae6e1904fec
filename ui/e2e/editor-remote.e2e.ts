// The code editor's remote copy, with a local server standing in for the content network:
// the probe records canUseCdn, a later start uses the remote copy when its files match the
// pinned digests, and falls back to the compiled-in copy when they do not.
import { createServer, type Server } from 'node:http'
import { readFileSync, existsSync, statSync } from 'node:fs'
import { join, resolve, normalize } from 'node:path'
import { fileURLToPath } from 'node:url'
import type { AddressInfo } from 'node:net'
import type { Browser } from '@playwright/test'
import { test, expect, startApp } from './fixtures'

const MIN = resolve(fileURLToPath(new URL('.', import.meta.url)), '../node_modules/monaco-editor/min')

interface Cdn {
  base: string
  requests: string[]
  close(): Promise<void>
}

/** Serves the npm package's "min" folder; tamper alters the loader script. */
async function standInCdn(tamper = false): Promise<Cdn> {
  const requests: string[] = []
  const server: Server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname)).replace(/^\/min\//, '')
    requests.push(path)
    const file = join(MIN, path)
    res.setHeader('Access-Control-Allow-Origin', '*')
    if (!file.startsWith(MIN) || !existsSync(file) || !statSync(file).isFile()) {
      res.statusCode = 404
      res.end()
      return
    }
    let body = readFileSync(file)
    if (tamper && path === 'vs/loader.js') body = Buffer.concat([body, Buffer.from('\n// altered\n')])
    res.setHeader('Content-Type', path.endsWith('.css') ? 'text/css' : 'text/javascript')
    res.end(body)
  })
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r))
  const port = (server.address() as AddressInfo).port
  return {
    base: `http://127.0.0.1:${port}/min`,
    requests,
    close: () => new Promise((r) => server.close(() => r())),
  }
}

// The page's content policy names the build's network address only; the stand-in lives on
// a loopback port, so these pages run without the policy.
async function openJson(browser: Browser, url: string) {
  const context = await browser.newContext({ bypassCSP: true, viewport: { width: 1000, height: 650 } })
  const page = await context.newPage()
  await page.goto(url)
  await page.getByTestId('menu-item-json-editor').click()
  await expect(page.getByTestId('json-page').getByTestId('code-editor')).toHaveAttribute('data-ready', 'true', { timeout: 30_000 })
  return { page, context }
}

test('probe, remote copy with matching digests, fallback when they do not match', async ({ browser }) => {
  test.setTimeout(120_000)
  const cdn = await standInCdn()
  const altered = await standInCdn(true)
  try {
    // First start: the compiled-in copy serves, the reachable loader sets canUseCdn.
    let app = await startApp({ env: { QUORVANE_EDITOR_CDN: cdn.base } })
    let opened = await openJson(browser, app.url)
    await expect.poll(() => app.readSettings().canUseCdn).toBe(true)
    expect(cdn.requests).toEqual(['vs/loader.js'])
    await opened.context.close()
    await app.stop()

    // With canUseCdn set: the remote copy, every script checked against its digest.
    app = await startApp({ settings: { canUseCdn: true }, env: { QUORVANE_EDITOR_CDN: cdn.base } })
    opened = await openJson(browser, app.url)
    expect(cdn.requests).toContain('vs/editor/editor.main.js')
    await expect(opened.page.locator('.view-lines')).toContainText('Product A')
    expect(await opened.page.evaluate(() => typeof (window as unknown as { require?: unknown }).require)).toBe('function')
    await opened.context.close()
    await app.stop()

    // An altered loader is refused; the compiled-in copy serves instead.
    app = await startApp({ settings: { canUseCdn: true }, env: { QUORVANE_EDITOR_CDN: altered.base } })
    opened = await openJson(browser, app.url)
    await expect(opened.page.locator('.view-lines')).toContainText('Product A')
    expect(altered.requests).toContain('vs/loader.js')
    expect(altered.requests).not.toContain('vs/editor/editor.main.js')
    await opened.context.close()
    await app.stop()
  } finally {
    await cdn.close()
    await altered.close()
  }
})
