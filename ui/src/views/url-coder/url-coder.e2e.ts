// The URL encoder page against the real executable.
import { spawnSync } from 'node:child_process'
import { test, expect, EXECUTABLE } from '../../../e2e/fixtures'

test('encodes as typed, switching modes carries the output over, and a launcher fills the input', async ({ app, appPage: page }) => {
  await page.getByTestId('menu-item-url-coder').click()
  const input = page.getByTestId('url-input').locator('textarea')
  const output = page.getByTestId('url-output').locator('textarea')
  await expect(input).toHaveAttribute('placeholder', 'Input the text to encode/decode')
  await expect(output).toHaveValue('')

  await input.fill('a b&c=d/é')
  await expect(output).toHaveValue('a%20b%26c%3Dd%2F%C3%A9')
  await page.getByTestId('url-decode').click()
  await expect(input).toHaveValue('a%20b%26c%3Dd%2F%C3%A9')
  await expect(output).toHaveValue('a b&c=d/é')

  await input.fill('%E4%BD')
  await expect(output).toHaveValue('Decoding failed')

  // A launcher opens the page with the clipboard flag: the clipboard text becomes the input.
  await app.call('runtime', 'Clipboard', 'SetText', ['%E4%BD%A0'])
  const run = spawnSync(EXECUTABLE, ['-s', '-page', 'url-coder'], { env: app.env, timeout: 10_000 })
  expect(run.status).toBe(0)
  await expect(page).toHaveURL(/clipboard=true/)
  // The page opened with the flag is an instance of its own, in its own mode (encode).
  await expect(page.locator('[data-testid="url-input"] textarea:visible')).toHaveValue('%E4%BD%A0')
  await expect(page.locator('[data-testid="url-output"] textarea:visible')).toHaveValue('%25E4%25BD%25A0')
})
