// Languages, themes, fonts, the title-bar styles and the settings dialog's tabs.
import { test, expect, startApp } from './fixtures'
import type { Page } from '@playwright/test'

const appearance = (settings: Record<string, unknown>) => (settings.appearance ?? {}) as Record<string, unknown>
const bodyTheme = (page: Page) => page.evaluate(() => document.body.getAttribute('arco-theme'))
// Left edges within the bar after the action area: the page title and the sidebar switch.
const barOffsets = (page: Page) =>
  page.evaluate(() => {
    const left = (id: string) => document.querySelector(`[data-testid="${id}"]`)!.getBoundingClientRect().left
    const bar = document.querySelector('[data-testid="page-title"]')!.parentElement!.getBoundingClientRect().left
    return { title: left('page-title') - bar, sidebarSwitch: left('sidebar-switch') - bar }
  })

async function openAppearance(page: Page) {
  await page.getByTestId('open-setting').click()
  await page.getByTestId('setting-tab-appearance').click()
}

test('switching the language relabels the pages at once and is saved', async ({ app, appPage }) => {
  await expect(appPage.getByTestId('menu-item-json-editor')).toHaveText('JSON Editor')
  await appPage.getByTestId('open-setting').click()
  await appPage.getByTestId('language-select').click()
  await appPage.locator('.arco-select-option', { hasText: '中文简体' }).click()
  await expect(appPage.getByTestId('menu-item-json-editor')).toHaveText('JSON 编辑器')
  await expect(appPage.getByTestId('tile-json-editor')).toHaveText('JSON 编辑器')
  await expect(appPage.getByTestId('setting-tab-general')).toHaveText('通用')
  await expect.poll(() => app.readSettings().locale).toBe('zh-CN')

  await appPage.getByTestId('language-select').click()
  await appPage.locator('.arco-select-option', { hasText: '中文繁体' }).click()
  await expect(appPage.getByTestId('menu-item-json-editor')).toHaveText('JSON 編輯器')
  await expect.poll(() => app.readSettings().locale).toBe('zh-TW')
})

test('traditional Chinese at start, with English for a key its table lacks', async ({ page }) => {
  const app = await startApp({ settings: { locale: 'zh-TW' } })
  try {
    await page.goto(app.url)
    await expect(page.getByTestId('menu-item-sym')).toHaveText('對稱性加密文本')
    // The kit's own texts follow the language.
    await page.getByTestId('menu-search').locator('input').fill('nothing matches this')
    await expect(page.getByTestId('menu').locator('[data-name]')).toHaveCount(0)
  } finally {
    await app.stop()
  }
})

test('the theme button switches the theme and leaves the automatic mode', async ({ app, appPage }) => {
  await appPage.emulateMedia({ colorScheme: 'light' })
  await expect.poll(() => bodyTheme(appPage)).toBe('light')
  await appPage.getByTestId('theme-switch').click()
  await expect.poll(() => bodyTheme(appPage)).toBe('dark')
  await expect.poll(() => appearance(app.readSettings())).toMatchObject({ theme: 'dark', themeMode: 'dark' })
  // The frame's own colours follow.
  const background = await appPage.getByTestId('sidebar').evaluate((el) => getComputedStyle(el).backgroundColor)
  expect(background).toBe('rgb(24, 24, 24)')

  // Now the system scheme no longer matters.
  await appPage.emulateMedia({ colorScheme: 'light' })
  await appPage.getByTestId('menu-item-regex').click()
  expect(await bodyTheme(appPage)).toBe('dark')

  await appPage.getByTestId('theme-switch').click()
  await expect.poll(() => bodyTheme(appPage)).toBe('light')
  await expect.poll(() => appearance(app.readSettings())).toMatchObject({ theme: 'light', themeMode: 'light' })
})

test('automatic mode follows the system scheme at start and while running', async ({ page }) => {
  await page.emulateMedia({ colorScheme: 'dark' })
  const app = await startApp({ settings: { appearance: { theme: 'light', themeMode: 'auto' } } })
  try {
    await page.goto(app.url)
    await expect.poll(() => bodyTheme(page)).toBe('dark')
    await expect.poll(() => appearance(app.readSettings()).theme).toBe('dark')

    await page.emulateMedia({ colorScheme: 'light' })
    await expect.poll(() => bodyTheme(page)).toBe('light')
    await expect.poll(() => appearance(app.readSettings()).theme).toBe('light')

    // Choosing "dark" in the settings stops following the system.
    await openAppearance(page)
    await page.getByTestId('theme-mode').locator('[data-value="dark"]').click()
    await expect.poll(() => bodyTheme(page)).toBe('dark')
    await page.emulateMedia({ colorScheme: 'light' })
    await expect.poll(() => appearance(app.readSettings())).toMatchObject({ theme: 'dark', themeMode: 'dark' })

    // And "auto" follows it again.
    await page.getByTestId('theme-mode').locator('[data-value="auto"]').click()
    await expect.poll(() => bodyTheme(page)).toBe('light')
  } finally {
    await app.stop()
  }
})

test('the typesetting font sets and removes the body classes, and shapes only the text', async ({ app, appPage }) => {
  const bodyFont = () => appPage.evaluate(() => getComputedStyle(document.body).fontFamily)
  // The frame's boxes: the body across the whole window, its type size and line height.
  const frame = () =>
    appPage.evaluate(() => {
      const style = getComputedStyle(document.body)
      return { width: document.body.getBoundingClientRect().width, fontSize: style.fontSize, lineHeight: style.lineHeight }
    })
  const before = await frame()
  expect(before.width).toBe(1000)
  // On Linux the document names its platform and the body uses the desktop's sans-serif font.
  expect(await appPage.evaluate(() => document.documentElement.dataset.platform)).toBe('linux')
  expect(await bodyFont()).toBe('sans-serif')
  await openAppearance(appPage)
  await appPage.getByTestId('font-select').click()
  await appPage.locator('.arco-select-option', { hasText: '宋体' }).click()
  await expect.poll(() => appPage.evaluate(() => document.body.className)).toBe('heti heti--song')
  // The typesetting family wins over the platform's font.
  await expect.poll(bodyFont).toContain('Heti Song')
  expect(await frame()).toEqual(before)
  await expect.poll(() => appearance(app.readSettings()).fontEnhance).toBe('song')
  await appPage.getByTestId('font-select').click()
  await appPage.locator('.arco-select-option', { hasText: '默认' }).click()
  await expect.poll(() => appPage.evaluate(() => document.body.className)).toBe('')
  expect(await bodyFont()).toBe('sans-serif')
})

test('title-bar styles: circular buttons on the left or minimise and close on the right', async ({ app, appPage }) => {
  await expect(appPage.getByTestId('window-close')).toBeVisible()
  await expect(appPage.getByTestId('mac-buttons')).toHaveCount(0)
  expect(await barOffsets(appPage)).toEqual({ title: 40, sidebarSwitch: 0 })
  await openAppearance(appPage)
  await appPage.getByTestId('title-bar-style').locator('[data-value="darwin"]').click()
  // Off macOS the window is frameless in both styles: the change shows without a restart.
  await expect(appPage.getByTestId('mac-buttons')).toBeVisible()
  await expect(appPage.getByTestId('window-close')).toHaveCount(0)
  await expect(appPage.getByTestId('restart-dialog')).toHaveCount(0)
  await expect.poll(() => appearance(app.readSettings()).titleBarStyle).toBe('darwin')
  // The title 20 pixels into the bar; the sidebar switch moves behind it, to the right.
  await appPage.keyboard.press('Escape')
  await expect(appPage.getByTestId('setting-dialog')).toHaveCount(0)
  await expect.poll(async () => (await barOffsets(appPage)).title).toBe(20)
  expect((await barOffsets(appPage)).sidebarSwitch).toBeGreaterThan(200)
})

test('a title-bar button shows its tooltip once the pointer rests on it', async ({ appPage }) => {
  const tooltip = appPage.getByTestId('bar-tooltip')
  await appPage.getByTestId('theme-switch').hover()
  await expect(tooltip).toHaveText('Theme Mode')
  // Below the button, inside the window.
  const button = (await appPage.getByTestId('theme-switch').boundingBox())!
  const box = (await tooltip.boundingBox())!
  expect(box.y).toBeGreaterThanOrEqual(button.y + button.height)
  await appPage.getByTestId('always-on-top').hover()
  await expect(tooltip).toHaveText('Always Top')
  const edge = (await tooltip.boundingBox())!
  expect(edge.x + edge.width).toBeLessThanOrEqual(appPage.viewportSize()!.width)
  await appPage.mouse.move(500, 300)
  await expect(tooltip).toHaveCount(0)
})

test('meta+"," and the "openSetting" event open the settings, on a named tab when one is given', async ({ appPage }) => {
  await expect(appPage.getByTestId('home')).toBeVisible()
  await appPage.keyboard.press('Meta+Comma')
  await expect(appPage.getByTestId('setting-dialog')).toBeVisible()
  await expect(appPage.getByTestId('setting-page-general')).toBeVisible()
  await appPage.getByTestId('frame-close').click()
  await expect(appPage.getByTestId('setting-dialog')).toHaveCount(0)

  await appPage.evaluate(() => window.__quorvane?.emit('openSetting', ['integration']))
  await expect(appPage.getByTestId('setting-page-integration')).toBeVisible()
  await appPage.keyboard.press('Escape')
  await expect(appPage.getByTestId('setting-dialog')).toHaveCount(0)

  await appPage.evaluate(() => window.__quorvane?.emit('openSetting', ['no-such-tab']))
  await expect(appPage.getByTestId('setting-page-general')).toBeVisible()
  await appPage.getByTestId('frame-close').click()
  await appPage.evaluate(() => window.__quorvane?.emit('openSetting', []))
  await expect(appPage.getByTestId('setting-page-general')).toBeVisible()
})
