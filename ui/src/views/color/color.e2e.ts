// The colour converter page against the real executable.
import { test, expect } from '../../../e2e/fixtures'

test('shows a colour in every notation, copies one, and rates a contrast', async ({ appPage: page, app }) => {
  await page.getByTestId('menu-item-color').click()
  await expect(page.getByTestId('page-title')).toHaveText('Color Converter')
  const input = page.getByTestId('color-input').locator('input')
  await input.fill('hsl(270 50% 40%)')
  await expect(page.getByTestId('color-hex')).toContainText('#663399')
  await expect(page.getByTestId('color-rgb')).toContainText('rgb(102, 51, 153)')
  await expect(page.getByTestId('color-name')).toContainText('rebeccapurple')
  await page.getByTestId('color-rgb').getByRole('button').click()
  await expect.poll(() => app.call('runtime', 'Clipboard', 'GetText')).toBe('rgb(102, 51, 153)')

  await input.fill('#12')
  await expect(page.getByTestId('color-error')).toHaveText('Not a CSS colour')

  await page.getByTestId('color-text').locator('input').fill('#000')
  await page.getByTestId('color-background').locator('input').fill('white')
  await expect(page.getByTestId('color-ratio')).toContainText('21:1')
  await page.getByTestId('color-text').locator('input').fill('#777777')
  await expect(page.getByTestId('color-ratio')).toContainText('4.47:1')
  await expect(page.getByTestId('color-aa-normal')).toContainText('fail')
  await expect(page.getByTestId('color-aa-large')).toContainText('pass')
})
