// The tool menu, search, launcher requests, tabs and the not-found page.
import { join } from 'node:path'
import type { Page } from '@playwright/test'
import { test, expect, startApp, waitForFile } from './fixtures'
import { registry } from '../src/router/registry'

// Every tool, in registry order.
const REGISTRY_ORDER = registry.map((tool) => tool.name)

const menuNames = (page: Page) =>
  page
    .getByTestId('menu')
    .locator('[data-name]')
    .evaluateAll((items) => items.map((i) => i.getAttribute('data-name')))

test('the sidebar lists all tools in registry order and publishes them', async ({ app, appPage }) => {
  await expect.poll(() => menuNames(appPage)).toEqual(REGISTRY_ORDER)
  const pages = JSON.parse(await waitForFile(join(app.settingsDir, 'pages.json'))) as { name: string; title: string; keyword: string }[]
  expect(pages.map((p) => p.name)).toEqual(REGISTRY_ORDER)
  expect(pages[1]).toEqual({
    name: 'json-editor',
    title: 'JSON Editor',
    keyword:
      'json, editor, 编辑器, format, 格式化, beautify, 美化, minify, 压缩, minifier, 压缩器, formatter, 格式化器, beautifier, 美化器',
  })

  // A click opens the tool in the page frame and names it in the title bar.
  await appPage.getByTestId('menu-item-regex').click()
  await expect(appPage).toHaveURL(/#\/regex$/)
  await expect(appPage.getByTestId('page-title')).toHaveText('Regular Expression')
  await expect(appPage.getByTestId('tool-placeholder')).toHaveCount(0)
  await expect(appPage.getByTestId('menu-item-regex')).toHaveClass(/selected/)
})

test('search filters the menu by title key and keywords', async ({ appPage }) => {
  const search = appPage.getByTestId('menu-search').locator('input')
  await search.fill('editor')
  await expect.poll(() => menuNames(appPage)).toEqual(['json-editor', 'sql-editor'])
  await search.fill('compare')
  await expect.poll(() => menuNames(appPage)).toEqual(['text-diff'])
  await search.fill('JSON 编辑器')
  await expect.poll(() => menuNames(appPage)).toEqual([])
  await search.fill('')
  await expect.poll(() => menuNames(appPage)).toEqual(REGISTRY_ORDER)
})

test('the tool menu dialog reorders and hides tools and saves them to app.conf', async ({ app, appPage }) => {
  await appPage.getByTestId('open-setting').click()
  await appPage.getByTestId('tool-menu-config').click()
  const dialog = appPage.getByTestId('tool-menu-dialog')
  await expect(dialog).toBeVisible()
  const node = (title: string) => dialog.locator('.arco-tree-node', { hasText: title })

  // Cancel leaves the menus alone.
  await node('Regular Expression').locator('.arco-checkbox').click()
  await dialog.getByTestId('tool-menu-cancel').click()
  await expect(dialog).toBeHidden()
  expect(app.readSettings().menus).toBeUndefined()

  // Drag "All Features" below the JSON editor, untick the regular expression page, save.
  await appPage.getByTestId('tool-menu-config').click()
  await expect(dialog).toBeVisible()
  // Drop on the lower quarter of the JSON editor's row, once the tree shows the drop
  // will land after it.
  const source = node('All Features').locator('.arco-tree-node-title')
  const target = node('JSON Editor').locator('.arco-tree-node-title')
  const box = await target.boundingBox()
  if (!box) throw new Error('no JSON editor node')
  await source.hover()
  await appPage.mouse.down()
  await appPage.mouse.move(box.x + box.width / 2, box.y + box.height * 0.85, { steps: 8 })
  await expect(target).toHaveClass(/arco-tree-node-title-gap-bottom/)
  await appPage.mouse.up()
  await expect.poll(() => dialog.locator('.arco-tree-node').first().textContent()).toContain('JSON Editor')
  await node('Regular Expression').locator('.arco-checkbox').click()
  await dialog.getByTestId('tool-menu-save').click()
  await expect(dialog).toBeHidden()

  const expected = ['json-editor', 'home', ...REGISTRY_ORDER.slice(2).filter((n) => n !== 'regex')]
  await expect.poll(() => menuNames(appPage)).toEqual(expected)
  await expect
    .poll(() => app.readSettings().menus)
    .toEqual(
      REGISTRY_ORDER.map((name, i) => {
        const order = name === 'home' ? 2 : name === 'json-editor' ? 1 : i + 1
        return name === 'regex' ? { name, order, hidden: true } : { name, order }
      }),
    )

  // A hidden page can still be opened by path.
  await appPage.goto(`${app.url}#/regex`)
  await expect(appPage.getByTestId('page-title')).toHaveText('Regular Expression')
})

test('a saved order is honoured at start', async ({ page }) => {
  const app = await startApp({
    settings: { menus: REGISTRY_ORDER.map((name, i) => ({ name, order: name === 'json-editor' ? REGISTRY_ORDER.length : i })) },
  })
  try {
    await page.goto(app.url)
    await expect.poll(async () => (await menuNames(page)).at(-1)).toBe('json-editor')
  } finally {
    await app.stop()
  }
})

test('a launcher request opens the page with the clipboard flag; unknown names change nothing', async ({ appPage }) => {
  await expect(appPage.getByTestId('home')).toBeVisible()
  // There is no notify server in browser mode yet, so the event is emitted into the page
  // the way the back end delivers it.
  await appPage.evaluate(() => window.__quorvane?.emit('notify', ['{"page":"regex"}']))
  await expect(appPage).toHaveURL(/#\/regex\?clipboard=true$/)
  await expect(appPage.getByTestId('page-title')).toHaveText('Regular Expression')

  await appPage.evaluate(() => window.__quorvane?.emit('notify', ['{"page":"no-such-page"}']))
  await appPage.evaluate(() => window.__quorvane?.emit('notify', ['']))
  await expect(appPage).toHaveURL(/#\/regex\?clipboard=true$/)
})

test('tabs open once per tool and closing one shows the last tab', async ({ page }) => {
  const started = await startApp({ settings: { appearance: { tabs: true } } })
  try {
    await page.goto(started.url)
    const tabs = () =>
      page
        .getByTestId('tab-bar')
        .locator('[data-testid^="tab-"]')
        .evaluateAll((els) => els.map((e) => e.getAttribute('data-testid')))
    await expect.poll(tabs).toEqual(['tab-home'])
    for (const name of ['regex', 'sym', 'regex', 'qrcode']) await page.getByTestId(`menu-item-${name}`).click()
    await expect.poll(tabs).toEqual(['tab-home', 'tab-regex', 'tab-sym', 'tab-qrcode'])

    // Close the first tab while the third is active: the last tab becomes the page.
    await page.getByTestId('tab-sym').click()
    await expect(page).toHaveURL(/#\/sym$/)
    await page
      .locator('.arco-tabs-tab', { has: page.getByTestId('tab-home') })
      .locator('.arco-tabs-tab-close-btn')
      .click()
    await expect.poll(tabs).toEqual(['tab-regex', 'tab-sym', 'tab-qrcode'])
    await expect(page).toHaveURL(/#\/qrcode$/)

    // Tab mode off: only the page of the next navigation remains when it is back on.
    await page.getByTestId('open-setting').click()
    await page.getByTestId('setting-tab-appearance').click()
    await page.getByTestId('tabs-switch').click()
    await expect(page.getByTestId('tab-bar')).toBeHidden()
    await page.getByTestId('frame-close').click()
    await page.getByTestId('menu-item-base64Text').click()
    await page.getByTestId('open-setting').click()
    await page.getByTestId('setting-tab-appearance').click()
    await page.getByTestId('tabs-switch').click()
    await page.getByTestId('frame-close').click()
    await expect.poll(tabs).toEqual(['tab-base64Text'])
  } finally {
    await started.stop()
  }
})

test('the expand/collapse button hides and shows the sidebar', async ({ appPage }) => {
  await appPage.getByTestId('sidebar-switch').click()
  await expect(appPage.getByTestId('sidebar')).not.toBeInViewport()
  await appPage.getByTestId('sidebar-switch').click()
  await expect(appPage.getByTestId('sidebar')).toBeInViewport()
})

test('an unknown path shows the not-found page whose button returns home', async ({ app, appPage }) => {
  await expect(appPage.getByTestId('home')).toBeVisible()
  await appPage.goto(`${app.url}#/no/such/page`)
  await expect(appPage.getByTestId('not-found')).toContainText('页面未找到')
  await appPage.getByTestId('back-home').click()
  await expect(appPage).toHaveURL(/#\/home$/)
  await expect(appPage.getByTestId('home')).toBeVisible()
})
