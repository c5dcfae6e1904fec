// Every page and the settings dialog, in both themes, checked by axe-core: no serious or
// critical finding (WCAG 2 A and AA rules).
import AxeBuilder from '@axe-core/playwright'
import type { Page } from '@playwright/test'
import { test, expect, startApp } from './fixtures'
import { registry } from '../src/router/registry'

test.describe.configure({ mode: 'parallel' })

async function scan(page: Page, include?: string) {
  let builder = new AxeBuilder({ page }).withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'])
  if (include) builder = builder.include(include)
  const result = await builder.analyze()
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)
}

// A finding must hold on a second look a moment later: on a busy machine a colour can be
// caught in the middle of a transition that started after the animations were waited for.
async function findings(page: Page, include?: string) {
  const first = await scan(page, include)
  if (!first.length) return first
  await page.waitForTimeout(1500)
  return scan(page, include)
}

for (const theme of ['light', 'dark'] as const) {
  test(`every page passes the accessibility checks in the ${theme} theme`, async ({ page }) => {
    test.setTimeout(240_000)
    const app = await startApp({ settings: { appearance: { theme, themeMode: theme } } })
    try {
      await page.goto(app.url)
      const report: Record<string, string[]> = {}
      for (const tool of registry) {
        await page.evaluate((path) => (location.hash = `#${path}`), tool.path)
        await expect(page.getByTestId('page-title')).toBeVisible()
        // Let the page's own loading (editors, work in progress) settle.
        await expect(page.locator('[data-testid="code-editor"][data-ready="false"]')).toHaveCount(0, { timeout: 30_000 })
        await expect(page.locator('.arco-spin-loading')).toHaveCount(0, { timeout: 30_000 })
        // Transitions (the page's fade-in, a spinner's fade-out) change the colours axe sees.
        await expect
          .poll(
            () => page.evaluate(() => document.getAnimations().filter((a) => a.effect?.getComputedTiming().endTime !== Infinity).length),
            {
              timeout: 30_000,
            },
          )
          .toBe(0)
        await page.waitForTimeout(300)
        // Every page has its heading: the page's title.
        await expect(page.getByRole('heading', { level: 1 })).toHaveCount(1)
        const found = await findings(page)
        if (found.length) report[tool.name] = found
      }
      await page.getByTestId('open-setting').click()
      for (const tab of await page.getByRole('tab').all()) {
        await tab.click()
        await page.waitForTimeout(200)
        const found = await findings(page, '[data-testid="setting-dialog"]')
        if (found.length) report[`settings: ${await tab.textContent()}`] = found
      }
      expect(report).toEqual({})
    } finally {
      await app.stop()
    }
  })
}
