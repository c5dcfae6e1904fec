// The XML editor in the real program.
import { test, expect } from '../../../e2e/fixtures'
import { editorText, readyEditor, setClipboard } from '../../../e2e/editor'
import { SAMPLE, compress } from './xml'

test('compress and format by the text rules; the launcher path takes any clipboard text', async ({ appPage, app }) => {
  await appPage.getByTestId('menu-item-xml-format').click()
  const editor = await readyEditor(appPage, appPage.getByTestId('xml-page'))
  await expect(editor.locator('.view-lines')).toContainText('Introduction to Computer Science')
  expect(await editorText(editor)).toBe(SAMPLE)

  await appPage.getByTestId('xml-compress').click()
  await expect.poll(() => editorText(editor)).toBe(compress(SAMPLE))
  await appPage.getByTestId('xml-format').click()
  await expect.poll(() => editorText(editor)).toBe(SAMPLE)
  await appPage.getByTestId('xml-escape').click()
  await expect.poll(() => editorText(editor)).toContain('subject=\\"Math\\"')
  await appPage.getByTestId('xml-remove-escape').click()
  await expect.poll(() => editorText(editor)).toBe(SAMPLE)

  await setClipboard(app, 'not xml at all')
  await appPage.evaluate(() => window.__quorvane?.emit('notify', ['{"page":"xml-format"}']))
  const launched = await readyEditor(appPage, appPage.locator('[data-testid=xml-page]:visible'))
  await expect.poll(() => editorText(launched)).toBe('not xml at all')
})
