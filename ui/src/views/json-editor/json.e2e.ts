// The JSON editor in the real program: the editor shows the document, the actions
// reshape it, the clipboard and the launcher path fill it.
import type { Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'
import { editorText, pasteText, readyEditor, setClipboard } from '../../../e2e/editor'

async function openJson(page: Page) {
  await page.getByTestId('menu-item-json-editor').click()
  await expect(page.getByTestId('json-page')).toBeVisible()
  return readyEditor(page, page.getByTestId('json-page'))
}

test('sample, compress, escape, format and the diagnostics of bad JSON', async ({ appPage, app }) => {
  const editor = await openJson(appPage)
  const sample = await editorText(editor)
  expect(sample.split('\r\n')).toHaveLength(39)
  // The editor renders the text, coloured.
  await expect(editor.locator('.view-lines')).toContainText('Product A')
  await expect(editor.locator('.view-lines span.mtk5, .view-lines span[class^="mtk"]').first()).toBeVisible()

  await appPage.getByTestId('json-compress').click()
  const compact = JSON.stringify(JSON.parse(sample))
  await expect.poll(() => editorText(editor)).toBe(compact)

  await appPage.getByTestId('json-escape').click()
  await expect.poll(() => editorText(editor)).toBe(compact.replaceAll('"', '\\"'))
  await appPage.getByTestId('json-remove-escape').click()
  await expect.poll(() => editorText(editor)).toBe(compact)

  // Format goes through the editor's own formatter, two spaces as detected at creation.
  await appPage.getByTestId('json-format').click()
  await expect.poll(() => editorText(editor)).toContain('\n  "user": {')
  expect(JSON.parse(await editorText(editor))).toEqual(JSON.parse(sample))

  // Text that is not JSON: Clipboard takes it as it is (its LF line ends too, in a
  // document that had CR LF), Compress leaves it, the editor marks it.
  await setClipboard(app, '{\n"a": 1,\n}')
  await appPage.getByTestId('json-clipboard').click()
  await expect.poll(() => editorText(editor)).toBe('{\n"a": 1,\n}')
  await appPage.getByTestId('json-compress').click()
  await expect(editor.locator('.squiggly-error').first()).toBeAttached({ timeout: 15_000 })
  expect(await editorText(editor)).toBe('{\n"a": 1,\n}')

  await appPage.getByTestId('json-example').click()
  await expect.poll(() => editorText(editor)).toBe(sample)
})

test('opened from a launcher, the page takes JSON from the clipboard and ignores other text', async ({ appPage, app }) => {
  await expect(appPage.getByTestId('home')).toBeVisible()
  await setClipboard(app, 'not json')
  await appPage.evaluate(() => window.__quorvane?.emit('notify', ['{"page":"json-editor"}']))
  await expect(appPage).toHaveURL(/#\/json\?clipboard=true$/)
  let editor = await readyEditor(appPage, appPage.getByTestId('json-page'))
  await expect.poll(() => editorText(editor), { timeout: 15_000 }).toContain('"products"')

  await appPage.getByTestId('menu-item-home').click()
  await setClipboard(app, '{"from":"clipboard"}')
  await appPage.evaluate(() => window.__quorvane?.emit('notify', ['{"page":"json-editor"}']))
  editor = await readyEditor(appPage, appPage.getByTestId('json-page'))
  await expect.poll(() => editorText(editor), { timeout: 15_000 }).toBe('{"from":"clipboard"}')
})

test('a document of more than a megabyte is taken, compressed and formatted whole', async ({ appPage, app }) => {
  const editor = await openJson(appPage)
  const items = Array.from({ length: 9000 }, (_, i) => ({ id: i, name: `item ${i}`, tags: ['a', 'b'], nested: { ok: i % 2 === 0 } }))
  const text = JSON.stringify({ items }, null, 2)
  expect(text.length).toBeGreaterThan(1024 * 1024)
  await setClipboard(app, text)
  await appPage.getByTestId('json-clipboard').click()
  await expect.poll(() => editorText(editor), { timeout: 30_000 }).toBe(text)
  await expect(editor.locator('.view-lines')).toContainText('"items"')

  await appPage.getByTestId('json-compress').click()
  await expect.poll(() => editorText(editor), { timeout: 30_000 }).toBe(JSON.stringify({ items }))
  // Formatting a long single line goes through the worker, indented by the unit the editor
  // detected when it was created (two spaces, the sample's), not a guess from the line.
  await appPage.getByTestId('json-format').click()
  await expect.poll(() => editorText(editor), { timeout: 30_000 }).toBe(text)
  await expect(editor.locator('.view-lines')).toContainText('"items"')
})

test('a large paste comes in whole, as one undo step, and ends with the cursor after it', async ({ appPage }) => {
  const editor = await openJson(appPage)
  const sample = await editorText(editor)
  const items = Array.from({ length: 12000 }, (_, i) => ({ id: i, name: `item ${i}`, tags: ['a', 'b'], nested: { ok: i % 2 === 0 } }))
  const text = JSON.stringify({ items }, null, 2)
  expect(text.length).toBeGreaterThan(1024 * 1024)
  await editor.locator('.view-lines').click()
  await appPage.keyboard.press('Control+A')
  await pasteText(appPage, text)
  await expect.poll(() => editorText(editor), { timeout: 30_000 }).toBe(text.replaceAll('\n', '\r\n'))
  const cursor = () =>
    editor.evaluate(
      (el) => (el as unknown as { quorvaneEditor: { getPosition(): { lineNumber: number } } }).quorvaneEditor.getPosition().lineNumber,
    )
  await expect.poll(cursor).toBe(text.split('\n').length)
  // Typing goes on at the cursor once the text is in.
  await appPage.keyboard.type('!')
  await expect.poll(async () => (await editorText(editor)).endsWith('}!')).toBe(true)
  await appPage.keyboard.press('Control+Z')
  await expect.poll(() => editorText(editor)).toBe(text.replaceAll('\n', '\r\n'))
  await appPage.keyboard.press('Control+Z')
  await expect.poll(() => editorText(editor)).toBe(sample)
})
