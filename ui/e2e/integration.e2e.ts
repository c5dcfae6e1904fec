// The integration tab's Raycast export folder, chosen through the back end's folder dialog.
import { existsSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { test, expect, waitForFile } from './fixtures'

test('choosing a Raycast folder saves it, tells the user and exports the scripts; disabling stops it', async ({ app, appPage }) => {
  const folder = mkdtempSync(join(tmpdir(), 'quorvane-raycast-'))
  try {
    await expect(appPage.getByTestId('home')).toBeVisible()
    await appPage.evaluate(() => window.__quorvane?.emit('openSetting', ['integration']))
    await expect(appPage.getByTestId('raycast-description')).toHaveText('Raycast Script Commands')

    // Without a desktop window the back end asks the page for the folder.
    let asked = ''
    appPage.once('dialog', (dialog) => {
      asked = dialog.message()
      void dialog.accept(folder)
    })
    await appPage.getByTestId('raycast-select').click()
    await expect(appPage.getByTestId('info-dialog')).toContainText('Raycast scripts will be exported to this directory')
    expect(asked).toContain('select raycast scripts export path')
    expect((app.readSettings().raycast as { scriptPath?: string }).scriptPath).toBe(folder)
    await expect(appPage.getByTestId('raycast-description')).toHaveText(folder)

    // Publishing the page list again exported one script per page.
    const script = await waitForFile(join(folder, 'json-editor.sh'))
    expect(script).toContain('# @raycast.title JSON Editor')
    await waitForFile(join(folder, 'icon.png'))
    // The 200-pixel OK button fits the 300-pixel dialog (no horizontal scroll bar).
    const overflow = await appPage
      .getByTestId('info-dialog')
      .locator('.window-frame-body')
      .evaluate((el) => el.scrollWidth - el.clientWidth)
    expect(overflow).toBe(0)
    await expect(appPage.getByTestId('info-ok')).toBeVisible()
    // Escape closes it; the settings dialog below keeps the focus (its opener is gone).
    await appPage.keyboard.press('Escape')
    await expect(appPage.getByTestId('info-dialog')).toHaveCount(0)
    await expect(appPage.getByTestId('setting-dialog')).toBeVisible()
    expect(await appPage.evaluate(() => document.querySelector('[data-testid="setting-dialog"]')?.contains(document.activeElement))).toBe(
      true,
    )

    await appPage.getByTestId('raycast-disable').click()
    await expect(appPage.getByTestId('raycast-select')).toBeVisible()
    await expect.poll(() => (app.readSettings().raycast as { scriptPath?: string } | undefined)?.scriptPath).toBeUndefined()
    expect(existsSync(join(folder, 'json-editor.sh'))).toBe(true)
  } finally {
    rmSync(folder, { recursive: true, force: true })
  }
})

test('cancelling the folder dialog changes nothing', async ({ app, appPage }) => {
  await expect(appPage.getByTestId('home')).toBeVisible()
  await appPage.evaluate(() => window.__quorvane?.emit('openSetting', ['integration']))
  const dismissed = appPage.waitForEvent('dialog').then((dialog) => dialog.dismiss())
  await appPage.getByTestId('raycast-select').click()
  await dismissed
  await expect(appPage.getByTestId('raycast-select')).toBeVisible()
  await expect(appPage.getByTestId('info-dialog')).toHaveCount(0)
  expect(app.readSettings().raycast).toBeUndefined()
})
