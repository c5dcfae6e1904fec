// The only module that touches the clipboard: always through the desktop shell.
import { bound } from './bound'
import { readFailures } from './browserClipboard'

/**
 * The clipboard's text. Rejects when the clipboard could not be read (the browser form's
 * clipboard, refused by the browser: the user has been told), so that a page keeps what
 * it shows instead of taking an empty text.
 */
export async function ClipboardGetText(): Promise<string> {
  const failedBefore = readFailures()
  const text = await bound('runtime.Clipboard.GetText')
  if (text === '' && readFailures() !== failedBefore) throw new Error('the clipboard could not be read')
  return text
}

export const ClipboardSetText = (text: string) => bound('runtime.Clipboard.SetText', text)
