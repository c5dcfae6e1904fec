// The base64 pages with large content, in headless Chromium against the real executable
// (browser shell):
//  - image page: a 10 MB picture imported (file → base64 text, picture shown and measured)
//    and saved again through the back end (base64 → bytes → file), with the longest
//    main-thread task of each step; the import beside a bare page's import of the same
//    file in the same run (read as a data URL, shown in a plain image element, decoded);
//  - text page: 20 MB of base64 pasted for decoding, the time to the first drawn output row
//    and the longest main-thread task meanwhile, beside a bare native text area given the
//    same text in the same run.
//
//   node bench/base64/run.mjs [image|text]   (default both; needs build/quorvane,
//                                             /usr/bin/chromium, ImageMagick)
import { createRequire } from 'node:module'
import { execFileSync } from 'node:child_process'
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { startApp, ROOT } from '../bridge/app.mjs'

const { chromium } = createRequire(join(ROOT, 'ui/package.json'))('playwright-core')

const observeLongTasks = () => {
  window.__longTasks = []
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longTasks.push({ end: e.startTime + e.duration, duration: e.duration })
  }).observe({ type: 'longtask', buffered: true })
}
const longestSince = (page, from) =>
  page.evaluate((t0) => Math.max(0, ...window.__longTasks.filter((t) => t.end >= t0).map((t) => t.duration)), from)
const now = (page) => page.evaluate(() => performance.now())

const only = process.argv[2]
const work = mkdtempSync(join(tmpdir(), 'quorvane-base64-bench-'))
const picture = join(work, 'big.png')
// Noise does not compress: about 10 MB of PNG.
execFileSync('convert', ['-size', '1830x1830', 'xc:', '+noise', 'Random', '-depth', '8', picture])
const pictureBytes = readFileSync(picture)

const app = await startApp()
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] })
try {
  const page = await browser.newPage()
  await page.addInitScript(observeLongTasks)
  await page.goto(app.url)
  let t0 = 0

  if (only !== 'text') {
    // Image page: import.
    await page.getByTestId('menu-item-base64Image').click()
    await page.getByTestId('base64-image-page').waitFor()
    t0 = await now(page)
    await page.getByTestId('base64-image-file').setInputFiles(picture)
    await page.waitForFunction(() => /^1830x1830 \|/.test(document.querySelector('[data-testid="base64-image-facts"]')?.textContent ?? ''), null, { timeout: 300_000, polling: 50 })
    const imported = (await now(page)) - t0
    const importStall = await longestSince(page, t0)

    // Reference: the least a page can do with the chosen file, in a page of its own (a
    // browser context of its own: no picture the program's page decoded is cached for it).
    const bare = await browser.newPage()
    await bare.setContent('<!doctype html><body></body>')
    await bare.evaluate(observeLongTasks)
    await bare.evaluate(() => {
      const input = document.createElement('input')
      input.type = 'file'
      input.id = 'bare-file'
      input.style.display = 'none'
      input.onchange = () => {
        const reader = new FileReader()
        reader.onload = () => {
          window.__bareText = String(reader.result)
          const img = document.createElement('img')
          img.style.cssText = 'position:fixed;left:0;top:0;width:300px;z-index:99999'
          img.onload = () => {
            window.__bareDone = performance.now()
            img.remove()
          }
          img.src = window.__bareText
          document.body.appendChild(img)
        }
        reader.readAsDataURL(input.files[0])
      }
      document.body.appendChild(input)
    })
    t0 = await now(bare)
    await bare.setInputFiles('#bare-file', picture)
    await bare.waitForFunction(() => window.__bareDone, null, { timeout: 300_000, polling: 50 })
    const bareMs = (await bare.evaluate(() => window.__bareDone)) - t0
    const bareStall = await longestSince(bare, t0)
    await bare.close()

    // Image page: save through the back end.
    const saved = join(work, 'saved.png')
    page.once('dialog', (d) => void d.accept(saved))
    const start = Date.now()
    t0 = await now(page)
    await page.getByTestId('base64-image-save').click()
    while (!(existsSync(saved) && statSync(saved).size === pictureBytes.length)) {
      if (Date.now() - start > 300_000) throw new Error('not saved')
      await new Promise((r) => setTimeout(r, 20))
  }
  const savedMs = Date.now() - start
  const saveStall = await longestSince(page, t0)
  const same = readFileSync(saved).equals(pictureBytes)

  console.log(`image ${(pictureBytes.length / 1e6).toFixed(1)} MB (${((pictureBytes.length * 4) / 3 / 1e6).toFixed(1)} MB of base64)`)
  console.log(`  import → shown and measured: ${imported.toFixed(0)} ms, longest main-thread task ${importStall.toFixed(0)} ms | bare page, data URL into an image: ${bareMs.toFixed(0)} ms, longest task ${bareStall.toFixed(0)} ms → ${(imported / bareMs).toFixed(2)}×`)
  console.log(`  save → file complete: ${savedMs} ms, longest main-thread task ${saveStall.toFixed(0)} ms, bytes equal: ${same}`)

  }
  if (only !== 'image') {
    // Text page: 20 MB of base64 pasted for decoding.
    const text = Buffer.alloc(15e6, 'The quick brown fox jumps over the lazy dog. ').toString('base64')
    await page.getByTestId('menu-item-base64Text').click()
    await page.getByTestId('base64-text-decode').click()
    // An empty field: a paste into a field holding text adds to it.
    await page.getByTestId('base64-text-input').locator('textarea').fill('')
    await page.evaluate((t) => (window.__text = t), text)
    t0 = await now(page)
    await page.getByTestId('base64-text-input').locator('textarea').evaluate((el) => {
      const data = new DataTransfer()
      data.setData('text/plain', window.__text)
      el.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }))
    })
    await page.waitForFunction(() => /^The quick/.test(document.querySelector('[data-testid="base64-text-output"] .ltf-row')?.textContent ?? ''), null, { timeout: 300_000, polling: 50 })
    const decoded = (await now(page)) - t0
    const decodeStall = await longestSince(page, t0)

    // Reference: a bare native text area given the same text.
    await page.evaluate(() => {
      const area = document.createElement('textarea')
      area.id = 'bare'
      area.style.cssText = 'position:fixed;left:0;top:0;width:400px;height:300px;z-index:99999'
      document.body.appendChild(area)
    })
    t0 = await now(page)
    await page.evaluate(() => {
      document.getElementById('bare').value = window.__text
    })
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))))
    const bare = (await now(page)) - t0
    const bareStall = await longestSince(page, t0)
    console.log(`text ${(text.length / 1e6).toFixed(1)} MB of base64 pasted for decoding`)
    console.log(`  paste → first output row drawn: ${decoded.toFixed(0)} ms, longest main-thread task ${decodeStall.toFixed(0)} ms`)
    console.log(`  bare text area given the text: ${bare.toFixed(0)} ms, longest main-thread task ${bareStall.toFixed(0)} ms`)
  }
} finally {
  await browser.close()
  await app.stop()
  rmSync(work, { recursive: true, force: true })
}
