// Screenshots of the home page for the README, made on demand:
//   QUORVANE_SCREENSHOTS=1 npx playwright test e2e/screenshots.e2e.ts
import { fileURLToPath } from 'node:url'
import { resolve } from 'node:path'
import { test, expect, startApp } from './fixtures'

const OUT = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../docs/screenshots')

const cases = [
  { file: 'home-light-en.png', locale: 'en-US', theme: 'light' },
  { file: 'home-dark-en.png', locale: 'en-US', theme: 'dark' },
  { file: 'home-light-zh.png', locale: 'zh-CN', theme: 'light' },
  { file: 'home-dark-zh.png', locale: 'zh-CN', theme: 'dark' },
]

test.describe('home page screenshots', () => {
  test.skip(!process.env.QUORVANE_SCREENSHOTS, 'set QUORVANE_SCREENSHOTS=1 to refresh docs/screenshots')

  for (const { file, locale, theme } of cases) {
    test(file, async ({ page }) => {
      const app = await startApp({ settings: { locale, appearance: { theme, themeMode: theme } } })
      try {
        await page.emulateMedia({ colorScheme: theme as 'light' | 'dark' })
        await page.goto(app.url)
        await expect(page.getByTestId('tile-sym')).toBeVisible()
        await expect.poll(() => page.evaluate(() => document.body.getAttribute('arco-theme'))).toBe(theme)
        // Let the page's entry transition finish before the picture is taken.
        await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)))
        await page.screenshot({ path: `${OUT}/${file}` })
      } finally {
        await app.stop()
      }
    })
  }
})
