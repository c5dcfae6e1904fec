// Decisions about large texts, kept apart from the editor so they can be tested alone.

/** Lines longer than this are not coloured by the editor (its own tokenisation limit). */
export const MAX_COLOURED_LINE = 20_000

/** From this size on the editor drops colouring and language services altogether. */
export const MAX_COLOURED_TEXT = 20 * 1024 * 1024

/** From this size on a change is reported after a short pause instead of at once. */
export const LARGE_TEXT = 1024 * 1024

/** Whether the text's longest line reaches limit (scans line ends only, no copies). */
export function hasLongLine(text: string, limit = MAX_COLOURED_LINE): boolean {
  if (text.length < limit) return false
  let start = 0
  for (;;) {
    const end = text.indexOf('\n', start)
    if ((end < 0 ? text.length : end) - start >= limit) return true
    if (end < 0) return false
    start = end + 1
  }
}

/**
 * The language the editor is given for a text: the asked one, or plain text where
 * colouring would stall the page (a huge document, or a very long line such as
 * compressed JSON).
 */
export function effectiveLanguage(language: string, text: string): string {
  if (language === 'plaintext') return language
  if (text.length >= MAX_COLOURED_TEXT || hasLongLine(text)) return 'plaintext'
  return language
}
