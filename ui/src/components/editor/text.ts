// Decisions about large texts, kept apart from the editor so they can be tested alone.

/** Lines longer than this are not coloured by the editor (its own tokenisation limit). */
export const MAX_COLOURED_LINE = 20_000

/** From this size on the editor drops colouring and language services altogether. */
export const MAX_COLOURED_TEXT = 20 * 1024 * 1024

/** From this size on a change is reported after a short pause instead of at once. */
export const LARGE_TEXT = 1024 * 1024

/**
 * From this many lines on the editor does not colour a text (its own large-document
 * limit); the language services would still copy every line to their worker, which takes
 * the page's thread for about a second per million lines.
 */
export const MAX_COLOURED_LINES = 300_000

/**
 * Whether the text has a line of at least `lineLimit` characters or more than `lineCount`
 * lines (scans line ends only, no copies).
 */
export function exceedsLineLimits(text: string, lineLimit = MAX_COLOURED_LINE, lineCount = Infinity): boolean {
  if (text.length < lineLimit && text.length <= lineCount) return false
  let start = 0
  for (let lines = 1; ; lines++) {
    if (lines > lineCount) return true
    const end = text.indexOf('\n', start)
    if ((end < 0 ? text.length : end) - start >= lineLimit) return true
    if (end < 0) return false
    start = end + 1
  }
}

/**
 * The language the editor is given for a text: the asked one, or plain text where
 * colouring would stall the page (a huge document, a very long line such as compressed
 * JSON, or more lines than the editor colours).
 */
export function effectiveLanguage(language: string, text: string): string {
  if (language === 'plaintext') return language
  if (text.length >= MAX_COLOURED_TEXT || exceedsLineLimits(text, MAX_COLOURED_LINE, MAX_COLOURED_LINES)) return 'plaintext'
  return language
}

/** What the colouring limits are checked on: an editor model, or a stand-in in tests. */
export interface LineSource {
  getValueLength(): number
  getLineCount(): number
  getLineLength(lineNumber: number): number
}

/**
 * Whether a model's text is within the colouring limits; only the lines from `first` to
 * `last` are checked for length (the lines an edit touched), the size and line count always.
 */
export function withinLimits(model: LineSource, first = 1, last = Infinity): boolean {
  const count = model.getLineCount()
  if (model.getValueLength() >= MAX_COLOURED_TEXT || count > MAX_COLOURED_LINES) return false
  if (model.getValueLength() < MAX_COLOURED_LINE) return true
  for (let line = Math.max(1, first), end = Math.min(count, last); line <= end; line++)
    if (model.getLineLength(line) >= MAX_COLOURED_LINE) return false
  return true
}

/** The line end a text uses (the first one found), or undefined for a single line. */
export function eolOf(text: string): '\n' | '\r\n' | undefined {
  const at = text.indexOf('\n')
  if (at < 0) return undefined
  return at > 0 && text[at - 1] === '\r' ? '\r\n' : '\n'
}
