import { join } from 'node:path'
import { test, expect, startApp, waitForFile } from './fixtures'

test('settings load, the page list is published and a change is saved to disk', async ({ app, appPage }) => {
  // The pages publish their page list through the bridge at start.
  const pages = JSON.parse(await waitForFile(join(app.settingsDir, 'pages.json'))) as { name: string }[]
  expect(pages.map((p) => p.name)).toContain('home')

  // A fresh installation: the settings file is the default document.
  const first = app.readSettings()
  expect(first.version).toBe('1.1.4')
  expect(first.appearance).toBeUndefined()

  // Settings reached the page (version shown in the about tab) ...
  await expect(appPage.getByTestId('home')).toBeVisible()
  await appPage.getByTestId('open-setting').click()
  await appPage.getByTestId('setting-tab-about').click()
  await expect(appPage.getByTestId('about-version')).toContainText('1.1.4')
  // ... and one change in the page causes one save without read-only fields.
  await appPage.getByTestId('setting-tab-appearance').click()
  await appPage.getByTestId('tabs-switch').click()
  await expect(appPage.getByTestId('tabs-switch')).toHaveAttribute('aria-checked', 'true')
  await expect.poll(() => (app.readSettings().appearance as { tabs?: boolean } | undefined)?.tabs).toBe(true)
  const saved = app.readSettings()
  for (const readOnly of ['version', 'update', 'sys', 'firstRun', 'logDir', '$schema']) {
    expect(saved).not.toHaveProperty(readOnly)
  }
})

test('the bridge refuses calls without the token and answers unknown methods with an error', async ({ app }) => {
  const noToken = await fetch(`${app.origin}/_bridge/call`, {
    method: 'POST',
    body: JSON.stringify({ id: 1, pkg: 'config', type: 'Manager', method: 'Get', args: [] }),
  })
  expect(noToken.status).toBe(403)
  await expect(app.call('config', 'Manager', 'Nope')).rejects.toThrow(/unknown method/)
  await expect(app.call('config', 'Manager', 'SetMenus', [42])).rejects.toThrow(/wrong type/)
})

test('the settings come with the page: no bridge call for them at start, and a reload brings a change made since', async ({ page }) => {
  // A value that would end the settings element or open a comment if it were not escaped.
  const scriptPath = '</script><script>document.title="x"</script><!--\u2028'
  const app = await startApp({ settings: { locale: 'en-US', appearance: { themeMode: 'light' }, raycast: { scriptPath } } })
  try {
    await page.addInitScript(() => {
      const calls: string[] = []
      ;(window as unknown as { bridgeCalls: string[] }).bridgeCalls = calls
      const original = window.fetch
      window.fetch = function (input: RequestInfo | URL, init?: RequestInit) {
        if (String(input).includes('/_bridge/call') && init?.body instanceof Blob) {
          void init.body.text().then((text) => {
            const { pkg, type, method } = JSON.parse(text) as Record<string, string>
            calls.push(`${pkg}.${type}.${method}`)
          })
        }
        return original.call(this, input, init)
      }
    })
    const bridgeCalls = () => page.evaluate(() => (window as unknown as { bridgeCalls: string[] }).bridgeCalls)
    await page.goto(app.url)
    // The page list is published after the first mount.
    await expect.poll(bridgeCalls).toContain('config.Manager.SetMenus')
    expect(await bridgeCalls()).not.toContain('config.Manager.Get')
    await expect(page.getByTestId('page-title')).toHaveText('All Features')
    expect(await page.title()).toBe('quorvane')
    const served = await page
      .locator('#quorvane-settings')
      .evaluate((el) => JSON.parse(el.textContent ?? '') as { raycast: { scriptPath: string } })
    expect(served.raycast.scriptPath).toBe(scriptPath)

    await page.getByTestId('theme-switch').click()
    await expect.poll(() => (app.readSettings().appearance as { theme?: string }).theme).toBe('dark')
    await page.reload()
    await expect.poll(bridgeCalls).toContain('config.Manager.SetMenus')
    expect(await bridgeCalls()).not.toContain('config.Manager.Get')
    await expect(page.locator('body')).toHaveAttribute('arco-theme', 'dark')
  } finally {
    await app.stop()
  }
})
