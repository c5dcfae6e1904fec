// Toasts of the tool pages: the kit's message pop-up with its styles, three seconds
// unless a page asks for another duration. A toast is a short note, never a document:
// it shows the first line of its text with at most TOAST_CHARS characters (a parser's
// trace of a hundred thousand characters becomes its opening sentence), and its box is
// bounded on screen as well.
import Message from '@arco-design/web-vue/es/message'
import '@arco-design/web-vue/es/message/style/css.js'
import './toast.css'

export const TOAST_MS = 3000

/** The most characters a toast shows. */
export const TOAST_CHARS = 200

/** The text a toast shows: the first line that is not blank, cut at TOAST_CHARS with "…". */
export function toastText(text: string): string {
  const line = (text.split(/\r\n|\r|\n/).find((l) => l.trim() !== '') ?? '').trim()
  const chars = Array.from(line)
  return chars.length > TOAST_CHARS ? `${chars.slice(0, TOAST_CHARS - 1).join('')}…` : line
}

export function toastError(text: string, duration = TOAST_MS): void {
  Message.error({ content: toastText(text), duration })
}

export function toastSuccess(text: string, duration = TOAST_MS): void {
  Message.success({ content: toastText(text), duration })
}
