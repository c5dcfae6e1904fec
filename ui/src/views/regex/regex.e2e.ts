// The regular-expression page in the real program.
import type { Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'
import { readyEditor } from '../../../e2e/editor'

const output = (page: Page) => page.getByTestId('regex-output').locator('textarea')
const treeNodes = (page: Page) => page.getByTestId('regex-tree').locator('.arco-tree-node')

test('matches, highlights, output, tree, search and the syntax dialog', async ({ appPage }) => {
  await appPage.getByTestId('menu-item-regex').click()
  const editor = await readyEditor(appPage, appPage.getByTestId('regex-page'))
  await expect(output(appPage)).toHaveValue(/^Android-4\.0\nAndroid-4\.1\n[\s\S]*Android-12\n$/)
  expect((await output(appPage).inputValue()).split('\n')).toHaveLength(12)
  await expect(editor.locator('.view-lines .match').first()).toBeVisible()
  await expect(editor.locator('.view-lines .match')).toContainText(['Android 4.0'])

  // Tree: one node per match with its groups (expanded), filtered by the search.
  await expect(treeNodes(appPage).filter({ hasText: '$2: 4.0' })).toHaveCount(1)
  await appPage.getByTestId('regex-search').locator('input').fill('Android 1')
  await expect(treeNodes(appPage).filter({ hasText: /^Android 1\d$/ })).toHaveCount(3)
  await appPage.getByTestId('regex-search').locator('input').fill('')

  const pattern = appPage.getByTestId('regex-pattern').locator('input')
  // Case is ignored.
  await pattern.fill('android (\\d+)(x)?')
  await expect(output(appPage)).toHaveValue(/^4-\n4-\n4-\n5-\n/)
  // A group that took no part shows as empty text.
  await appPage.getByTestId('regex-template').locator('input').fill('[$2]')
  await expect(output(appPage)).toHaveValue('[]'.repeat(11))

  // A broken pattern: nothing, and no message.
  await pattern.fill('(')
  await expect(output(appPage)).toHaveValue('')
  await expect(treeNodes(appPage)).toHaveCount(0)
  await expect(editor.locator('.view-lines .match')).toHaveCount(0)
  await expect(appPage.locator('.arco-message')).toHaveCount(0)

  await appPage.getByTestId('regex-rules').click()
  const dialog = appPage.locator('.arco-modal')
  await expect(dialog.locator('tbody tr')).toHaveCount(19)
  await expect(dialog).toContainText('Match aa or bb')
  await dialog.getByRole('button', { name: 'Learned' }).click()
  await expect(dialog).toBeHidden()
})

test('catastrophic backtracking is stopped with a message and the page stays usable', async ({ appPage }) => {
  await appPage.getByTestId('menu-item-regex').click()
  const editor = await readyEditor(appPage, appPage.getByTestId('regex-page'))
  await editor.locator('.view-lines').click()
  await appPage.keyboard.press('Control+A')
  await appPage.keyboard.type(`${'a'.repeat(40)}!`)
  await appPage.getByTestId('regex-pattern').locator('input').fill('(a+)+$')
  await expect(appPage.locator('.arco-message')).toContainText('took too long', { timeout: 10_000 })
  await appPage.getByTestId('regex-pattern').locator('input').fill('a{3}')
  await expect(output(appPage)).not.toHaveValue('')
  await expect(treeNodes(appPage).filter({ hasText: /^aaa$/ })).toHaveCount(13)
})
