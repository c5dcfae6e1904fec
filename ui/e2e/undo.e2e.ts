// Page actions and the editor's undo: each action is one step, Undo gives back exactly the
// text before it and Redo exactly the text after it, line ends included.
import type { Locator } from '@playwright/test'
import { test, expect } from './fixtures'
import { editorText, readyEditor, setClipboard } from './editor'

interface Case {
  name: string
  menu: string
  page: string
  /** Clipboard text taken with the page's Clipboard button before the actions. */
  clipboard?: string
  /** The header buttons pressed, in order; each one must change the text. */
  actions: string[]
}

const cases: Case[] = [
  {
    name: 'JSON: an LF text from the clipboard over the CR LF sample',
    menu: 'json-editor',
    page: 'json-page',
    actions: ['json-clipboard'],
    clipboard: '{\n"a": 1,\n"b": [2]\n}',
  },
  {
    name: 'JSON: Escape, Compress and Format of the CR LF sample',
    menu: 'json-editor',
    page: 'json-page',
    actions: ['json-escape', 'json-remove-escape', 'json-compress', 'json-format'],
  },
  {
    name: 'XML: Format of an LF document',
    menu: 'xml-format',
    page: 'xml-page',
    clipboard: '<a>\n<b>1</b>\n</a>\n',
    actions: ['xml-clipboard', 'xml-format', 'xml-compress'],
  },
  {
    name: 'SQL: Compression and Beautify of a CR LF text',
    menu: 'sql-editor',
    page: 'sql-page',
    clipboard: 'select a,\r\n  b from t\r\nwhere c = 1',
    actions: ['sql-clipboard', 'sql-compress', 'sql-beautify'],
  },
]

const focus = (editor: Locator) => editor.evaluate((el) => (el as unknown as { quorvaneEditor: { focus(): void } }).quorvaneEditor.focus())

for (const c of cases) {
  test(`one undo step per action — ${c.name}`, async ({ appPage, app }) => {
    await appPage.getByTestId(`menu-item-${c.menu}`).click()
    const editor = await readyEditor(appPage, appPage.getByTestId(c.page))
    if (c.clipboard !== undefined) await setClipboard(app, c.clipboard)
    const states = [await editorText(editor)]
    for (const action of c.actions) {
      await appPage.getByTestId(action).click()
      await expect.poll(() => editorText(editor), { message: action }).not.toBe(states.at(-1))
      states.push(await editorText(editor))
    }
    if (c.clipboard !== undefined) expect(states[1]).toBe(c.clipboard)

    await focus(editor)
    for (let i = states.length - 2; i >= 0; i--) {
      await appPage.keyboard.press('Control+z')
      await expect.poll(() => editorText(editor), { message: `undo to state ${i}` }).toBe(states[i])
    }
    for (let i = 1; i < states.length; i++) {
      await appPage.keyboard.press('Control+y')
      await expect.poll(() => editorText(editor), { message: `redo to state ${i}` }).toBe(states[i])
    }
  })
}
