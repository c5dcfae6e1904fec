// Page layout as a user sees it in the smallest window (1000 × 650): headers on one row in
// every language, the widths the header controls are given, labels that fit, and field
// buttons that never cover the text.
import type { Page } from '@playwright/test'
import { test, expect, startApp } from './fixtures'

const LOCALES = ['zh-CN', 'zh-TW', 'en-US']

// Headers laid out on several rows by design: the cron page's expression row above its
// field row, and the inline forms of 257-pixel fields of the encryption and git pages.
const SEVERAL_ROWS = new Set(['cron-executor', 'sym', 'git-statistics'])

// Header controls with a width of their own (test id → pixels).
const WIDTHS: Record<string, Record<string, number>> = {
  'base-convert': { 'base-value': 200, 'base-source': 100, 'base-targets': 200 },
  'timestamp-convert': { 'timestamp-input': 200, 'timestamp-offset': 120 },
  'text-diff': { 'diff-language': 120 },
  'sql-editor': { 'sql-dialect': 100 },
}

/** The shown page's header: its height and the texts that do not fit their box. */
function headerFacts(page: Page) {
  return page.evaluate(() => {
    const header = Array.from(document.querySelectorAll<HTMLElement>('.tool-page-header')).find((h) => h.offsetParent)
    if (!header) return undefined
    const clipped = Array.from(
      header.querySelectorAll<HTMLElement>('.arco-select-view-value, .arco-checkbox-label, .arco-btn, .arco-tag, label'),
    )
      .filter((e) => e.offsetParent && e.scrollWidth > e.clientWidth + 1)
      .map((e) => e.textContent?.trim())
    return { height: header.getBoundingClientRect().height, clipped }
  })
}

async function open(page: Page, name: string) {
  // The page shown until now stays alive, hidden: wait for the new one alone.
  await page.locator('.tool-page').evaluateAll((pages) => pages.forEach((p) => p.setAttribute('data-left', '')))
  await page.getByTestId(`menu-item-${name}`).click()
  await expect(page.locator('.tool-page:not([data-left]):visible')).toHaveCount(1)
  await expect(page.locator('.tool-page[data-left]:visible')).toHaveCount(0)
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))))
}

for (const locale of LOCALES) {
  test(`every header is one row and its labels fit, in ${locale}`, async ({ page }) => {
    test.setTimeout(120_000)
    const app = await startApp({ settings: { locale } })
    try {
      await page.goto(app.url)
      // The menu is drawn after the page loads (on a busy machine, after the first look).
      const items = page.getByTestId('menu').locator('[data-name]')
      await expect.poll(() => items.count()).toBeGreaterThan(10)
      const names = await items.evaluateAll((list) => list.map((i) => i.getAttribute('data-name')!))
      let headers = 0
      for (const name of names.filter((n) => n !== 'home')) {
        await open(page, name)
        const facts = await headerFacts(page)
        if (!facts) continue
        headers++
        expect(facts.clipped, `${name}: texts cut off`).toEqual([])
        if (!SEVERAL_ROWS.has(name)) {
          await expect.poll(async () => (await headerFacts(page))?.height, `${name}: header height`).toBeLessThanOrEqual(32)
        }
        for (const [id, width] of Object.entries(WIDTHS[name] ?? {})) {
          expect((await page.getByTestId(id).boundingBox())?.width, `${name}: ${id}`).toBeCloseTo(width, 0)
        }
        if (name === 'timestamp-convert') {
          // The reading labels: at least 50 pixels, and never cut ("Millisecond").
          const labels = await page.locator('.timestamp-label').evaluateAll((ls) => ls.map((l) => [l.clientWidth, l.scrollWidth]))
          for (const [shown, needed] of labels) expect(shown >= 50 && needed <= shown).toBe(true)
        }
      }
      expect(headers).toBeGreaterThan(10)
    } finally {
      await app.stop()
    }
  })
}

test('the buttons of a text field never cover its text', async ({ appPage: page }) => {
  // Where the text of a field may reach on the right, and where its buttons begin.
  const room = (testId: string) =>
    page.getByTestId(testId).evaluate((field) => {
      const text = field.querySelector<HTMLElement>('.ltf-rows') ?? field.querySelector<HTMLElement>('.ltf-area')!
      const box = text.getBoundingClientRect()
      const right = text.classList.contains('ltf-rows')
        ? box.right
        : box.left + text.clientLeft + text.clientWidth - parseFloat(getComputedStyle(text).paddingRight)
      return { textRight: right, buttonsLeft: field.querySelector('.ltf-tools')!.getBoundingClientRect().left }
    })
  const line = 'The quick brown fox jumps over the lazy dog. '.repeat(8)

  await open(page, 'base64Text')
  await page.getByTestId('base64-text-input').locator('textarea').fill(line)
  for (const id of ['base64-text-input', 'base64-text-output']) {
    const { textRight, buttonsLeft } = await room(id)
    expect(textRight, id).toBeLessThanOrEqual(buttonsLeft)
  }

  // A text large enough for the field to draw only its visible rows.
  await open(page, 'sym')
  await page.getByTestId('sym-input').locator('textarea').fill(line.repeat(300))
  await expect(page.getByTestId('sym-input').locator('.ltf-rows')).toBeVisible()
  const { textRight, buttonsLeft } = await room('sym-input')
  expect(textRight).toBeLessThanOrEqual(buttonsLeft)
})

test("a failing Beautify shows the first line of the formatter's message in a small toast", async ({ app, appPage: page }) => {
  await open(page, 'sql-editor')
  // The formatter answers this with a trace of some 70 000 characters.
  await app.call('runtime', 'Clipboard', 'SetText', ['select (a from'])
  await page.getByTestId('sql-clipboard').click()
  await page.getByTestId('sql-beautify').click()
  const toast = page.locator('.arco-message')
  await expect(toast).toHaveText('Compression failed：Parse error at token: «EOF» at line 1 column 15')
  const box = (await toast.boundingBox())!
  expect(box.width).toBeLessThanOrEqual(560)
  expect(box.height).toBeLessThanOrEqual(60)
})
