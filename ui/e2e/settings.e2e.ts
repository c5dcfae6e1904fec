import { join } from 'node:path'
import { test, expect, waitForFile } from './fixtures'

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
