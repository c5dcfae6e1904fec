// The JSON ⇄ YAML page against the real executable.
import { test, expect } from '../../../e2e/fixtures'
import { editorText, readyEditor } from '../../../e2e/editor'
import type { Locator } from '@playwright/test'

function setText(editor: Locator, text: string) {
  return editor.evaluate((el, value) => {
    ;(el as unknown as { quorvaneEditor: { getModel(): { setValue(v: string): void } } }).quorvaneEditor.getModel().setValue(value)
  }, text)
}

test('converts both ways with the chosen indent and names the place of an error', async ({ appPage: page }) => {
  await page.getByTestId('menu-item-json-yaml').click()
  await expect(page.getByTestId('page-title')).toHaveText('JSON ⇄ YAML')
  const source = await readyEditor(page, page.getByTestId('yaml-source'))
  const target = await readyEditor(page, page.getByTestId('yaml-target'))

  await setText(source, '{"name":"q","tags":["a","yes"],"num":{"x":1}}')
  await expect.poll(() => editorText(target)).toBe('name: q\ntags:\n  - a\n  - "yes"\nnum:\n  x: 1\n')
  await page.getByTestId('yaml-indent-4').click()
  await expect.poll(() => editorText(target)).toBe('name: q\ntags:\n    - a\n    - "yes"\nnum:\n    x: 1\n')

  // The other way: the YAML becomes the source.
  await page.getByTestId('yaml-yaml-to-json').click()
  await expect.poll(() => editorText(source)).toContain('tags:')
  await expect
    .poll(() => editorText(target))
    .toBe('{\n    "name": "q",\n    "tags": [\n        "a",\n        "yes"\n    ],\n    "num": {\n        "x": 1\n    }\n}')

  await setText(source, 'a: 1\nb: [1, 2\n')
  await expect(page.getByTestId('yaml-error')).toContainText('YAML error at line')
  // The last good conversion stays in view.
  expect(await editorText(target)).toContain('"name": "q"')
})

test('a pasted document of one long line is shown plain, and converted', async ({ appPage: page }) => {
  await page.getByTestId('menu-item-json-yaml').click()
  const source = await readyEditor(page, page.getByTestId('yaml-source'))
  const target = await readyEditor(page, page.getByTestId('yaml-target'))
  const items = Array.from({ length: 20_000 }, (_, i) => ({ id: i, name: `item ${i}`, tags: ['a', 'yes'] }))
  await setText(source, JSON.stringify({ items }))
  // Colouring a line of a megabyte would hold the page for seconds.
  expect(
    await source.evaluate((el) =>
      (el as unknown as { quorvaneEditor: { getModel(): { getLanguageId(): string } } }).quorvaneEditor.getModel().getLanguageId(),
    ),
  ).toBe('plaintext')
  await expect
    .poll(() => editorText(target), { timeout: 20_000 })
    .toMatch(/^items:\n {2}- id: 0\n {4}name: item 0\n {4}tags:\n {6}- a\n {6}- "yes"\n/)
})
