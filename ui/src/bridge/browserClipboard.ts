// The browser form's clipboard. Without a desktop window the user's clipboard is the
// browser's, which only the page reaches: the back end asks the page to read or write
// it, and the page answers. Reading asks the browser's permission; a browser that has
// no clipboard for the page, or refuses it, gets the request answered with its reason,
// and the user is told.
import { call } from './transport'

export interface ClipboardRequest {
  id: number
  kind: 'read' | 'write'
  text?: string
}

let report: (reason: string) => void = (reason) => console.error('clipboard:', reason)
let failedReads = 0

/** How many reads the browser has refused so far (a refused read answers an empty text). */
export const readFailures = () => failedReads

/** Sets who tells the user that the browser's clipboard is not available, and why. */
export function onClipboardUnavailable(tell: (reason: string) => void): void {
  report = tell
}

export async function answerClipboard(request: ClipboardRequest): Promise<void> {
  let text = ''
  let error = ''
  try {
    const clipboard = typeof navigator === 'undefined' ? undefined : navigator.clipboard
    // Browsers offer it only to secure pages (http://127.0.0.1 is one).
    if (!clipboard) throw new Error('this page has no access to it')
    if (request.kind === 'read') text = await clipboard.readText()
    else await clipboard.writeText(request.text ?? '')
  } catch (e) {
    error = (e instanceof Error ? e.message : String(e)) || 'refused'
    if (request.kind === 'read') failedReads++
    report(error)
  }
  await call('runtime', 'Clipboard', 'Answer', [request.id, text, error])
}
