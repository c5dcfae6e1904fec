// The six newest pages by keyboard alone: Tab reaches every control of the page, in turn,
// and each control looks different while it has the focus. In a code editor Tab types a
// tab; Ctrl+M, the editor's own key for it, makes Tab move on (as a user would press it).
import { test, expect } from './fixtures'

test.describe.configure({ mode: 'parallel' })

const PAGES = ['hash', 'uuid', 'jwt', 'json-yaml', 'color', 'html-entity']

for (const name of PAGES) {
  test(`every control of the ${name} page is reached by Tab and shows its focus`, async ({ appPage: page }) => {
    await page.getByTestId(`menu-item-${name}`).click()
    await expect(page.getByTestId('page-title')).toBeVisible()
    await expect(page.locator('.tool-page:visible')).toHaveCount(1)
    await expect(page.locator('[data-testid="code-editor"][data-ready="false"]')).toHaveCount(0, { timeout: 30_000 })
    await page.waitForTimeout(300)

    // The page's tab stops, each marked with its number, and the box where its focus shows:
    // the control itself, or for a visually hidden one (a radio's input, the editor's
    // text area) the label or editor around it.
    const boxes = await page.evaluate(() => {
      // Pages stay alive when left: the one in view.
      const root = [...document.querySelectorAll('.tool-page')].find((p) => p.getClientRects().length > 0)!
      const stops = [...root.querySelectorAll<HTMLElement>('a[href], button, input, select, textarea, [tabindex]')].filter(
        (el) =>
          el.tabIndex >= 0 &&
          !(el as HTMLInputElement).disabled &&
          el.getClientRects().length > 0 &&
          getComputedStyle(el).visibility !== 'hidden',
      )
      return stops.map((el, i) => {
        el.dataset.tabStop = String(i)
        const shown = (e: Element) => {
          const r = e.getBoundingClientRect()
          return r.width >= 6 && r.height >= 6 && getComputedStyle(e).opacity !== '0'
        }
        const box = shown(el) ? el : (el.closest('label, [data-testid="code-editor"]') ?? el.parentElement!)
        const r = box.getBoundingClientRect()
        const named = el.closest('[data-testid]')?.getAttribute('data-testid')
        const name = `${named ?? el.tagName} ${el.getAttribute('aria-label') ?? box.textContent?.trim().slice(0, 30) ?? ''}`
        return { name, x: r.x - 3, y: r.y - 3, width: r.width + 6, height: r.height + 6 }
      })
    })
    expect(boxes.length).toBeGreaterThan(1)
    const shot = (i: number) => page.screenshot({ clip: boxes[i], animations: 'disabled', caret: 'hide' })
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur())
    const unfocused = []
    for (let i = 0; i < boxes.length; i++) unfocused.push(await shot(i))

    // From the page's top left corner on (a click there starts the Tab order), Tab until
    // the focus has left the page.
    await page.locator('.tool-page:visible').click({ position: { x: 1, y: 1 } })
    const reached: number[] = []
    for (let presses = 0; presses < boxes.length * 3 + 10; presses++) {
      const inEditor = await page.evaluate(() => !!document.activeElement?.closest('[data-testid="code-editor"]'))
      if (inEditor) await page.keyboard.press('Control+m')
      await page.keyboard.press('Tab')
      const at = await page.evaluate(() => {
        const el = document.activeElement as HTMLElement | null
        return el?.closest('.tool-page')?.getClientRects().length ? Number(el.dataset.tabStop ?? -1) : undefined
      })
      if (at === undefined) {
        if (reached.length) break
        continue
      }
      if (at < 0 || reached.includes(at)) continue
      reached.push(at)
      // The same pixels make the same picture file.
      expect((await shot(at)).equals(unfocused[at]), `the focus of "${boxes[at].name}" does not show`).toBe(false)
    }
    expect(reached.sort((a, b) => a - b).map((i) => boxes[i].name)).toEqual(boxes.map((b) => b.name))
  })
}
