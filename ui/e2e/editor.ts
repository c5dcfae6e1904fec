// Helpers for pages that show the code editor.
import { expect, type Locator, type Page } from '@playwright/test'

interface EditorHandle {
  getValue?: () => string
  getModel: () => { getValue(): string; original?: { getValue(): string }; modified?: { getValue(): string } } | null
  getModifiedEditor?: () => unknown
}

/** The page's editor element once its editor exists. */
export async function readyEditor(page: Page, scope?: Locator): Promise<Locator> {
  const editor = (scope ?? page).getByTestId('code-editor').first()
  await expect(editor).toHaveAttribute('data-ready', 'true', { timeout: 30_000 })
  return editor
}

/** The editor's whole text (the changed side of a diff view). */
export function editorText(editor: Locator): Promise<string> {
  return editor.evaluate((el) => {
    const e = (el as unknown as { quorvaneEditor: EditorHandle }).quorvaneEditor
    const model = e.getModel()
    return model?.modified ? model.modified.getValue() : (model?.getValue() ?? '')
  })
}

/** Sets the shell's clipboard (the browser form keeps it in the back end). */
export async function setClipboard(app: { call: (p: string, t: string, m: string, a?: unknown[]) => Promise<unknown> }, text: string) {
  await app.call('runtime', 'Clipboard', 'SetText', [text])
}

/**
 * What Ctrl+V delivers: a paste event with the text on the focused element. `thenClick`
 * names an element clicked in the same task, before the page has handled the paste.
 */
export function pasteText(page: Page, text: string, thenClick = '') {
  return page.evaluate(
    ([t, click]) => {
      const data = new DataTransfer()
      data.setData('text/plain', t)
      document.activeElement!.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }))
      if (click) (document.querySelector(click) as HTMLElement).click()
    },
    [text, thenClick] as const,
  )
}
