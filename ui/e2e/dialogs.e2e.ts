// Keyboard handling of the window-style dialogs: focus moves in, stays in, Escape closes
// the dialog on top, and the focus goes back to the control that opened it.
import type { Page } from '@playwright/test'
import { test, expect } from './fixtures'

const focusedTestId = (page: Page) =>
  page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset.testid ?? document.activeElement?.tagName)
const focusInside = (page: Page, testId: string) =>
  page.evaluate((id) => document.querySelector(`[data-testid="${id}"]`)?.contains(document.activeElement) ?? false, testId)

test('the settings dialog opened by mouse closes on Escape and gives the focus back', async ({ appPage }) => {
  await expect(appPage.getByTestId('home')).toBeVisible()
  await appPage.getByTestId('open-setting').click()
  await expect(appPage.getByTestId('setting-dialog')).toBeVisible()
  await expect.poll(() => focusInside(appPage, 'setting-dialog')).toBe(true)

  // Tab cycles inside the dialog; it never reaches the page behind.
  for (let i = 0; i < 12; i++) {
    await appPage.keyboard.press('Tab')
    expect(await focusInside(appPage, 'setting-dialog')).toBe(true)
  }
  await appPage.keyboard.press('Escape')
  await expect(appPage.getByTestId('setting-dialog')).toHaveCount(0)
  expect(await focusedTestId(appPage)).toBe('open-setting')
})

test('after choosing a language and closing the tool menu dialog, Escape still closes the settings', async ({ appPage }) => {
  await expect(appPage.getByTestId('home')).toBeVisible()
  await appPage.getByTestId('open-setting').click()
  await appPage.getByTestId('language-select').click()
  await appPage.locator('.arco-select-option', { hasText: 'English' }).click()
  await expect(appPage.getByTestId('setting-tab-general')).toHaveText('General')

  await appPage.getByTestId('tool-menu-config').click()
  await expect(appPage.getByTestId('tool-menu-dialog')).toBeVisible()
  await appPage.keyboard.press('Escape')
  await expect(appPage.getByTestId('tool-menu-dialog')).toHaveCount(0)
  await expect(appPage.getByTestId('setting-dialog')).toBeVisible()
  expect(await focusedTestId(appPage)).toBe('tool-menu-config')

  // Focus dropped to the page body (a click on empty space) still lets Escape close it.
  await appPage.evaluate(() => (document.activeElement as HTMLElement | null)?.blur())
  await appPage.keyboard.press('Escape')
  await expect(appPage.getByTestId('setting-dialog')).toHaveCount(0)
})
