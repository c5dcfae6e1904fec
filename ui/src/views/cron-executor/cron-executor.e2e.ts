// The cron page against the real executable.
import { test, expect } from '../../../e2e/fixtures'

test('parses the initial expression, lists 29 runs and rebuilds the expression from the fields', async ({ appPage: page }) => {
  await page.getByTestId('menu-item-cron-executor').click()
  const field = (id: string) => page.getByTestId(`cron-field-${id}`).locator('input')
  await expect(field('minute')).toHaveValue('10')
  await expect(field('dayOfMonth')).toHaveValue('23')
  await expect(field('second')).toHaveValue('*')
  const runs = page.getByTestId('cron-runs')
  await expect(runs).toHaveText(/^(\d{4}-\d{2}-23 \d{2}:10:\d{2}\n){29}$/)

  await field('minute').fill('0/15')
  await field('dayOfWeek').fill('MON-FRI')
  await page.getByTestId('cron-from-ui').click()
  const expression = page.getByTestId('cron-expression').locator('input')
  await expect(expression).toHaveValue('* 0,15,30,45 * 23 * 1-5')

  // A bad expression keeps the list and shows the library's message.
  const listed = await runs.textContent()
  await expression.fill('1 2 3 4 5 6 7')
  await page.getByTestId('cron-run').click()
  await expect(page.locator('.arco-message', { hasText: 'Invalid cron expression' })).toBeVisible()
  expect(await runs.textContent()).toBe(listed)
})
