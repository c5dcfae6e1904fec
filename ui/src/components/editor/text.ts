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

/**
 * From this size on a text reaches the editor in pieces over several tasks: the editor
 * lays out (wraps) every line a change brings within the change, a quarter second of the
 * page's thread per two megabytes of indented text.
 */
export const PIECED_TEXT = 512 * 1024

/**
 * About how many characters one piece holds (a piece ends after a line feed): a text comes
 * in about 32 pieces of 128 to 512 KB (each piece also costs the editor time for the size
 * of the whole text, its line tables copied to take new lines; a larger piece holds the
 * page's thread longer).
 */
export const pieceSize = (length: number) => Math.min(512 * 1024, Math.max(128 * 1024, Math.ceil(length / 32)))

/**
 * Where a text is cut into pieces for the editor: each piece ends after the first line
 * feed at or past `size` characters from its start, the last at the text's end. A line is
 * never cut (the editor would wrap all of it again for each piece), so a text of one line
 * is one piece. Returns the end offsets.
 */
export function pieceEnds(text: string, size = pieceSize(text.length)): number[] {
  const ends: number[] = []
  for (let start = 0; start < text.length;) {
    const feed = start + size >= text.length ? -1 : text.indexOf('\n', start + size - 1)
    start = feed < 0 ? text.length : feed + 1
    ends.push(start)
  }
  return ends
}

/** The number of line feeds in a text. */
export function lineBreaks(text: string): number {
  let n = 0
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) n++
  return n
}
