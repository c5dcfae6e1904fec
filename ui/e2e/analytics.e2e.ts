// Analytics events the pages send through the bridge, observed on their way to the back end.
import type { Page } from '@playwright/test'
import { test, expect } from './fixtures'

interface Call {
  pkg: string
  type: string
  method: string
  args: unknown[]
}

/** Records every bridge call the page makes, in order, and lets it through. */
async function spyOnBridge(page: Page): Promise<Call[]> {
  const calls: Call[] = []
  await page.route('**/_bridge/call', async (route) => {
    calls.push(route.request().postDataJSON() as Call)
    await route.continue()
  })
  return calls
}

const events = (calls: Call[]) =>
  calls
    .filter((c) => c.type === 'Trace' && c.method === 'TraceEvent')
    .map((c) => c.args[0] as { event: string; properties?: Record<string, unknown> })

test('start, navigation, settings and switches send their events', async ({ app, page }) => {
  const calls = await spyOnBridge(page)
  await page.goto(app.url)
  await expect(page.getByTestId('home')).toBeVisible()
  await expect.poll(() => events(calls).map((e) => e.event)).toEqual(expect.arrayContaining(['启用应用', '打开页面']))
  expect(events(calls).find((e) => e.event === '打开页面')?.properties).toEqual({ page: '全部功能列表' })

  // The page title is sent in simplified Chinese whatever the language of the pages.
  await page.getByTestId('menu-item-regex').click()
  await expect.poll(() => events(calls).at(-1)).toEqual({ event: '打开页面', properties: { page: '正则表达式' } })

  await page.getByTestId('open-setting').click()
  await expect.poll(() => events(calls).at(-1)?.event).toBe('打开设置')

  await page.getByTestId('auto-check-update').click()
  await expect.poll(() => events(calls).at(-1)).toEqual({ event: '切换自动检查更新开关', properties: { enabled: false } })
  await expect.poll(() => app.readSettings().autoCheckUpdate).toBe(false)

  // Switching analytics off: the event and the profile go out before the setting changes.
  await page.getByTestId('enable-analytics').click()
  await expect.poll(() => app.readSettings().enableAnalytics).toBe(false)
  const switchAt = calls.findIndex((c) => c.method === 'TraceEvent' && (c.args[0] as { event: string }).event === '切换匿名报告开关')
  const profileAt = calls.findIndex((c, i) => i > switchAt && c.method === 'Profile')
  const saveAt = calls.findIndex((c) => c.method === 'Update' && (c.args[0] as { enableAnalytics?: boolean }).enableAnalytics === false)
  expect(switchAt).toBeGreaterThan(-1)
  expect(calls[switchAt].args[0]).toEqual({ event: '切换匿名报告开关', properties: { enabled: false } })
  expect(profileAt).toBeGreaterThan(switchAt)
  expect(saveAt).toBeGreaterThan(profileAt)
})

test('an error no page handles is reported once as "crash" and the pages stay usable', async ({ app, page }) => {
  const calls = await spyOnBridge(page)
  await page.goto(app.url)
  await expect(page.getByTestId('home')).toBeVisible()
  await page.evaluate(() => {
    setTimeout(() => {
      throw new Error('boom from a page')
    })
  })
  await expect.poll(() => events(calls).filter((e) => e.event === 'crash')).toHaveLength(1)
  const crash = events(calls).find((e) => e.event === 'crash')
  expect(crash?.properties?.error).toBe('boom from a page')
  expect(String(crash?.properties?.stack)).toContain('boom from a page')

  await page.getByTestId('menu-item-sym').click()
  await expect(page.getByTestId('page-title')).toHaveText('Symmetric Encryption')
})
