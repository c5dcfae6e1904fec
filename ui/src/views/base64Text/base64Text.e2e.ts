// The base64 text page against the real executable.
import type { Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'

async function openPage(page: Page) {
  await page.getByTestId('menu-item-base64Text').click()
  await expect(page.getByTestId('base64-text-page')).toBeVisible()
}

const input = (page: Page) => page.getByTestId('base64-text-input').locator('textarea')
const output = (page: Page) => page.getByTestId('base64-text-output').locator('textarea')

test('encodes, switches to decode and back, and reports malformed base64', async ({ appPage }) => {
  await openPage(appPage)
  const initial = 'I am the base64 text encoder of quorvane'
  const encoded = Buffer.from(initial).toString('base64')
  await expect(output(appPage)).toHaveValue(encoded)

  await appPage.getByTestId('base64-text-decode').click()
  await expect(input(appPage)).toHaveValue(encoded)
  await expect(output(appPage)).toHaveValue(initial)

  await input(appPage).fill('data:text/plain;base64,5Lit5paH8J+YgA==')
  await expect(output(appPage)).toHaveValue('中文😀')
  // Without the prefix switch the same input is not base64.
  await appPage.getByTestId('base64-text-config').click()
  await appPage.getByTestId('base64-text-strip').click()
  await expect(output(appPage)).toHaveValue('Decode failed')
  await expect(input(appPage)).toHaveValue('data:text/plain;base64,5Lit5paH8J+YgA==')

  await input(appPage).fill('')
  await expect(output(appPage)).toHaveValue('')
  await appPage.getByTestId('base64-text-encode').click()
  await input(appPage).fill('é')
  await expect(output(appPage)).toHaveValue('w6k=')
})

test('a launcher request takes the clipboard text as input', async ({ app, appPage }) => {
  await expect(appPage.getByTestId('menu-item-base64Text')).toBeVisible()
  await app.call('runtime', 'Clipboard', 'SetText', ['w6k='])
  await appPage.evaluate(() => (location.hash = '#/base64Text?clipboard=true'))
  await expect(input(appPage)).toHaveValue('w6k=')
  await expect(output(appPage)).toHaveValue(Buffer.from('w6k=').toString('base64'))
})
