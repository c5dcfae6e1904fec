// The update dialogs against a local update server, with a copy of the program (the
// download stages a new executable beside the running one).
import { createHash, randomBytes } from 'node:crypto'
import { chmodSync, chownSync, copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs'
import { createServer, type Server } from 'node:http'
import type { AddressInfo } from 'node:net'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { gzipSync } from 'node:zlib'
import type { Page } from '@playwright/test'
import { EXECUTABLE, expect, startApp, test, type RunningApp } from '../../e2e/fixtures'

/** A gzip-compressed tar archive holding one file under the given name. */
function tarGz(name: string, content: Buffer): Buffer {
  const header = Buffer.alloc(512)
  const put = (text: string, at: number, length: number) => header.write(text.slice(0, length), at, 'ascii')
  const octal = (n: number, length: number) => n.toString(8).padStart(length - 1, '0') + '\0'
  put(name, 0, 100)
  put(octal(0o755, 8), 100, 8)
  put(octal(0, 8), 108, 8)
  put(octal(0, 8), 116, 8)
  put(octal(content.length, 12), 124, 12)
  put(octal(Math.floor(Date.now() / 1000), 12), 136, 12)
  put('        ', 148, 8)
  put('0', 156, 1)
  put('ustar\0', 257, 6)
  put('00', 263, 2)
  let sum = 0
  for (const byte of header) sum += byte
  put(sum.toString(8).padStart(6, '0') + '\0 ', 148, 8)
  const padding = Buffer.alloc((512 - (content.length % 512)) % 512)
  return gzipSync(Buffer.concat([header, content, padding, Buffer.alloc(1024)]))
}

interface UpdateServer {
  base: string
  manifestFor(version: string): void
  close(): Promise<void>
}

/** The update server: manifest, release notes and a package sent in slow pieces. */
async function updateServer(): Promise<UpdateServer> {
  const executable = randomBytes(400_000) // incompressible: the package is about as large
  const pkg = tarGz('/quorvane', executable)
  const md5 = createHash('md5').update(executable).digest('hex').toUpperCase()
  let manifest = ''
  const notes = '## 9.9.9\n\n- faster start <img src=x onerror="window.__notesScript=1">\n\n<script>window.__notesScript=2</script>\n'
  const server: Server = createServer((req, res) => {
    if (req.url === '/app.json') {
      res.end(manifest)
    } else if (req.url === '/CHANGELOG_en_US.md') {
      res.end(notes)
    } else if (req.url === '/binaries/quorvane.tar.gz') {
      res.writeHead(200, { 'Content-Length': pkg.length })
      // Ten pieces over about a second, so that the download shows progress.
      let at = 0
      const step = Math.ceil(pkg.length / 10)
      const timer = setInterval(() => {
        res.write(pkg.subarray(at, at + step))
        at += step
        if (at >= pkg.length) {
          clearInterval(timer)
          res.end()
        }
      }, 100)
      res.on('close', () => clearInterval(timer))
    } else {
      res.statusCode = 404
      res.end()
    }
  })
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
  const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`
  return {
    base,
    manifestFor(version: string) {
      const entry = { url: `${base}/binaries/quorvane.tar.gz`, byteLength: pkg.length, md5 }
      manifest = JSON.stringify({ version, update: { binaries: { linux_amd64: entry, linux_arm64: entry } } })
    },
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections()
        server.close(() => resolve())
      }),
  }
}

let server: UpdateServer
let folder: string
let app: RunningApp | undefined

test.beforeEach(async () => {
  server = await updateServer()
  folder = mkdtempSync(join(tmpdir(), 'quorvane-update-e2e-'))
  copyFileSync(EXECUTABLE, join(folder, 'quorvane'))
  chmodSync(join(folder, 'quorvane'), 0o755)
})

test.afterEach(async () => {
  await app?.stop()
  app = undefined
  await server.close()
  rmSync(folder, { recursive: true, force: true })
})

async function start(settings?: Record<string, unknown>, user?: { uid: number; gid: number; home: string }) {
  app = await startApp({
    executable: join(folder, 'quorvane'),
    env: { QUORVANE_UPDATE_BASE: server.base },
    settings,
    ...user,
  })
  return app
}

async function checkFromAboutTab(page: Page) {
  await page.getByTestId('open-setting').click()
  await page.getByTestId('setting-tab-about').click()
  await page.getByTestId('check-update').click()
}

// Whether a quick answer skips the checking dialog depends on the clock (the unit tests
// cover it with fake timers); here the check must end in the up-to-date dialog with the
// checking dialog gone.
test('a check from the about tab tells the user they are up to date', async ({ page }) => {
  server.manifestFor('1.1.4')
  const running = await start()
  await page.goto(running.url)
  await expect(page.getByTestId('home')).toBeVisible()
  await checkFromAboutTab(page)
  await expect(page.getByTestId('update-latest')).toBeVisible()
  await expect(page.getByTestId('update-current-version')).toHaveText('1.1.4')
  await expect(page.getByTestId('update-checking')).toBeHidden()
  await page.getByTestId('update-latest').getByTestId('dialog-cancel').click()
  await expect(page.getByTestId('update-latest')).toBeHidden()
})

test('the silent check at start offers a new version with safe release notes; skipping it is saved', async ({ page }) => {
  server.manifestFor('9.9.9')
  const running = await start()
  await page.goto(running.url)
  const dialog = page.getByTestId('update-new')
  await expect(dialog).toBeVisible({ timeout: 10_000 })
  await expect(page.getByTestId('update-new-line')).toContainText('9.9.9')
  await expect(page.getByTestId('update-new-line')).toContainText('1.1.4')
  const notes = page.getByTestId('update-notes')
  await expect(notes.locator('h2')).toHaveText('9.9.9')
  await expect(notes.locator('li')).toContainText('faster start')
  expect(await notes.locator('script, [onerror]').count()).toBe(0)
  expect(await page.evaluate(() => (window as unknown as { __notesScript?: number }).__notesScript)).toBeUndefined()

  await dialog.getByTestId('dialog-cancel').click()
  await expect(dialog).toBeHidden()
  await expect.poll(() => running.readSettings().ignoreUpdateVersion).toBe('9.9.9')

  // A later silent check stays quiet about the skipped version; asking shows it again.
  await page.reload()
  await expect(page.getByTestId('home')).toBeVisible()
  await page.waitForTimeout(3000)
  await expect(dialog).toBeHidden()
  await checkFromAboutTab(page)
  await expect(dialog).toBeVisible()
})

test('installing downloads with progress to success and offers the restart', async ({ page }) => {
  server.manifestFor('9.9.9')
  const running = await start({ autoCheckUpdate: false })
  await page.goto(running.url)
  await expect(page.getByTestId('home')).toBeVisible()
  await checkFromAboutTab(page)
  await page.getByTestId('update-new').getByTestId('dialog-ok').click()

  const download = page.getByTestId('update-download')
  await expect(download).toBeVisible()
  await expect(page.getByTestId('update-download-status')).toHaveText('Download updates...')
  await expect(page.getByTestId('update-download-sizes')).toHaveText(/ of 40\d kB$/)
  await expect(page.getByTestId('update-download-status')).toHaveText('Download completed, restart the application to take effect', {
    timeout: 15_000,
  })
  await expect(page.getByTestId('update-restart')).toBeVisible()
  await expect(page.getByTestId('update-download-sizes')).toHaveText(/^(40\d kB) of \1$/)
  expect(existsSync(join(folder, 'quorvane.tmp'))).toBe(true)
  expect(readFileSync(join(folder, 'quorvane')).equals(readFileSync(EXECUTABLE))).toBe(true)
  await expect.poll(() => running.readSettings().ignoreUpdateVersion).toBe('9.9.9')
})

// Installed by the package manager, the program's folder belongs to root: the user is
// told of the new version and its notes, and that the update comes through the package
// manager; nothing is downloaded. (Run as root, the test runs the program as "nobody".)
test('a copy its user cannot replace leaves the update to the package manager, once per version', async ({ page }) => {
  server.manifestFor('9.9.9')
  chmodSync(folder, 0o755)
  let user: { uid: number; gid: number; home: string } | undefined
  if (process.getuid?.() === 0) {
    const home = mkdtempSync(join(tmpdir(), 'quorvane-update-e2e-home-'))
    chownSync(home, 65534, 65534)
    user = { uid: 65534, gid: 65534, home }
  } else {
    chmodSync(folder, 0o555)
  }
  try {
    const running = await start(undefined, user)
    await page.goto(running.url)
    const dialog = page.getByTestId('update-new')
    await expect(dialog).toBeVisible({ timeout: 10_000 })
    await expect(page.getByTestId('update-new-line')).toContainText('9.9.9')
    await expect(page.getByTestId('update-new-line')).not.toContainText('Do you want to download updates?')
    await expect(page.getByTestId('update-managed')).toHaveText(/installed by the system's package manager/)
    await expect(page.getByTestId('update-notes').locator('li')).toContainText('faster start')
    await expect(dialog.getByTestId('dialog-ok')).toHaveCount(0)
    await expect(dialog.getByTestId('dialog-cancel')).toHaveText('Close')
    await dialog.getByTestId('dialog-cancel').click()
    await expect(dialog).toBeHidden()
    await expect.poll(() => running.readSettings().ignoreUpdateVersion).toBe('9.9.9')
    expect(readdirSync(folder)).toEqual(['quorvane'])

    // The next start's silent check says nothing more about this version.
    await page.reload()
    await expect(page.getByTestId('home')).toBeVisible()
    await page.waitForTimeout(3000)
    await expect(dialog).toBeHidden()
  } finally {
    chmodSync(folder, 0o755)
    if (user) rmSync(user.home, { recursive: true, force: true })
  }
})
