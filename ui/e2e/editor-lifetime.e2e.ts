// A page that is left gives its editor back (its models are disposed), and coming back
// shows the text the user typed, with the cursor where it was.
import type { Locator, Page } from '@playwright/test'
import { test, expect } from './fixtures'
import { editorText, pasteText, readyEditor } from './editor'

// The functions given to evaluate run in the page: each reaches the editor by itself.
type Page_ = Window & { kept: { isDisposed(): boolean }[] }

/** The cursor of the editor that takes the typing (the right side of a diff view). */
const cursor = (editor: Locator) =>
  editor.evaluate((el) => {
    const e = (el as unknown as { quorvaneEditor: { getModifiedEditor?(): { getPosition(): unknown }; getPosition(): unknown } })
      .quorvaneEditor
    return (e.getModifiedEditor ? e.getModifiedEditor() : e).getPosition()
  })

/** Keeps the editor's models on the page, to ask after leaving whether they were disposed. */
const keepModels = (editor: Locator) =>
  editor.evaluate((el) => {
    type M = { isDisposed(): boolean }
    const m = (el as unknown as { quorvaneEditor: { getModel(): M & { original?: M; modified?: M } } }).quorvaneEditor.getModel()
    ;(window as unknown as Page_).kept = m.modified ? [m.original!, m.modified] : [m]
  })
const keptDisposed = (page: Page) => page.evaluate(() => (window as unknown as Page_).kept.map((m) => m.isDisposed()))

/** The left side's text of a diff view. */
const leftText = (editor: Locator) =>
  editor.evaluate((el) =>
    (el as unknown as { quorvaneEditor: { getModel(): { original: { getValue(): string } } } }).quorvaneEditor
      .getModel()
      .original.getValue(),
  )

async function typeAtEnd(page: Page, editor: Locator, text: string) {
  const modified = editor.locator('.editor.modified')
  await ((await modified.count()) ? modified : editor).locator('.view-lines').first().click()
  await page.keyboard.press('Control+End')
  await page.keyboard.type(text)
}

const cases = [
  { menu: 'json-editor', page: 'json-page' },
  { menu: 'xml-format', page: 'xml-page' },
  { menu: 'sql-editor', page: 'sql-page' },
  { menu: 'regex', page: 'regex-page' },
  { menu: 'text-diff', page: 'diff-page' },
]

for (const c of cases) {
  test(`${c.menu}: leaving disposes the editor; the typed text and the cursor come back`, async ({ appPage }) => {
    await appPage.getByTestId(`menu-item-${c.menu}`).click()
    let editor = await readyEditor(appPage, appPage.getByTestId(c.page))
    await typeAtEnd(appPage, editor, ' typed here')
    const text = await editorText(editor)
    expect(text).toContain('typed here')
    const position = await cursor(editor)
    await keepModels(editor)

    await appPage.getByTestId('menu-item-home').click()
    await expect(appPage.getByTestId(c.page)).toHaveCount(0)
    await expect.poll(() => keptDisposed(appPage)).toEqual(c.menu === 'text-diff' ? [true, true] : [true])

    await appPage.getByTestId(`menu-item-${c.menu}`).click()
    editor = await readyEditor(appPage, appPage.getByTestId(c.page))
    expect(await editorText(editor)).toBe(text)
    expect(await cursor(editor)).toEqual(position)
    // The new editor takes typing where the cursor was.
    await editor.evaluate((el) => {
      const e = (el as unknown as { quorvaneEditor: { getModifiedEditor?(): { focus(): void }; focus(): void } }).quorvaneEditor
      ;(e.getModifiedEditor ? e.getModifiedEditor() : e).focus()
    })
    await appPage.keyboard.type('!')
    await expect.poll(() => editorText(editor)).toBe(text + '!')
  })
}

test('text diff: an edit of the left side is kept too', async ({ appPage }) => {
  await appPage.getByTestId('menu-item-text-diff').click()
  let editor = await readyEditor(appPage, appPage.getByTestId('diff-page'))
  await editor.locator('.editor.original .view-lines').click()
  await appPage.keyboard.press('Control+End')
  await appPage.keyboard.type(' left edit')
  const before = await leftText(editor)
  expect(before).toContain('left edit')
  await appPage.getByTestId('menu-item-home').click()
  await appPage.getByTestId('menu-item-text-diff').click()
  editor = await readyEditor(appPage, appPage.getByTestId('diff-page'))
  expect(await leftText(editor)).toBe(before)
})

test('JSON editor: the page actions work on the editor it gets back', async ({ appPage }) => {
  await appPage.getByTestId('menu-item-json-editor').click()
  let editor = await readyEditor(appPage, appPage.getByTestId('json-page'))
  await appPage.getByTestId('json-compress').click()
  await expect.poll(async () => (await editorText(editor)).includes('\n')).toBe(false)
  await appPage.getByTestId('menu-item-home').click()
  await appPage.getByTestId('menu-item-json-editor').click()
  editor = await readyEditor(appPage, appPage.getByTestId('json-page'))
  await appPage.getByTestId('json-format').click()
  await expect.poll(async () => (await editorText(editor)).split('\n').length).toBeGreaterThan(10)
  // Format after the return is one step for the new editor's undo.
  await editor.locator('.view-lines').click()
  await appPage.keyboard.press('Control+Z')
  await expect.poll(async () => (await editorText(editor)).includes('\n')).toBe(false)
})

test('JSON editor: a large paste still coming in when the page is left is all there on the return', async ({ appPage }) => {
  await appPage.getByTestId('menu-item-json-editor').click()
  let editor = await readyEditor(appPage, appPage.getByTestId('json-page'))
  const items = Array.from({ length: 30000 }, (_, i) => ({ id: i, name: `item ${i}`, tags: ['a', 'b'], nested: { ok: i % 2 === 0 } }))
  const text = JSON.stringify({ items }, null, 2)
  await editor.locator('.view-lines').click()
  await appPage.keyboard.press('Control+A')
  // The paste, and the click on the menu at once after it, before the text is all in.
  await pasteText(appPage, text, '[data-testid=menu-item-home]')
  await expect(appPage.getByTestId('json-page')).toHaveCount(0)
  await appPage.getByTestId('menu-item-json-editor').click()
  editor = await readyEditor(appPage, appPage.getByTestId('json-page'))
  await expect.poll(() => editorText(editor), { timeout: 30_000 }).toBe(text.replaceAll('\n', '\r\n'))
})
