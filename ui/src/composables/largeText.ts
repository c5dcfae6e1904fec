// The large-text field's logic, apart from the view. A browser's own text area lays out
// its whole text on every change: a couple of megabytes freeze the window for seconds.
// Above `LARGE_TEXT_CHARS` the field therefore shows only the rows in view, wrapped at a
// fixed number of columns in a monospaced font, and keeps the text in a plain string.
// This module computes those rows and the edits the field accepts in that state.

/** Texts longer than this are shown row by row instead of in a native text area. */
export const LARGE_TEXT_CHARS = 100_000
/** A large text goes back to the native area only well below the limit, so an edit near
 *  the limit does not flip the field back and forth. */
export const SMALL_TEXT_CHARS = LARGE_TEXT_CHARS / 2

/** Columns a tab advances to (the view renders with the same tab size). */
export const TAB_SIZE = 4

/** East Asian wide and full-width characters take two columns in a monospaced font. */
export function isWide(code: number): boolean {
  return (
    (code >= 0x1100 && code <= 0x115f) ||
    (code >= 0x2e80 && code <= 0x303e) ||
    (code >= 0x3041 && code <= 0x33ff) ||
    (code >= 0x3400 && code <= 0x4dbf) ||
    (code >= 0x4e00 && code <= 0x9fff) ||
    (code >= 0xa000 && code <= 0xa4cf) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe30 && code <= 0xfe4f) ||
    (code >= 0xff00 && code <= 0xff60) ||
    (code >= 0xffe0 && code <= 0xffe6) ||
    code > 0xffff
  )
}

// Anything that may not take exactly one column: tabs, wide characters, surrogate pairs.
const NOT_SINGLE_COLUMN = /[\t\u1100-\uffff]/

/**
 * Start offsets of the visual rows of a text wrapped at `cols` columns: each line break
 * starts a row, and a line longer than a row continues on the next one. A surrogate pair
 * is never split between rows. An empty text has one (empty) row.
 */
export class RowIndex {
  private starts = new Uint32Array(1024)
  count = 0

  constructor(
    private text: string,
    readonly cols: number,
  ) {
    this.scanFrom(0)
  }

  /** Offset of the first character of a row. */
  start(row: number): number {
    return this.starts[row]
  }

  /** Offset just past a row (its line break excluded). */
  end(row: number): number {
    if (row + 1 < this.count) {
      const next = this.starts[row + 1]
      return this.text.charCodeAt(next - 1) === 10 ? next - 1 : next
    }
    return this.text.length
  }

  /** The row's text. */
  row(row: number): string {
    return this.text.slice(this.start(row), this.end(row))
  }

  /** The row that holds a text offset. */
  rowOf(offset: number): number {
    let lo = 0
    let hi = this.count - 1
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1
      if (this.starts[mid] <= offset) lo = mid
      else hi = mid - 1
    }
    return lo
  }

  /**
   * Follows a change of the text that kept everything before `unchangedPrefix` (for
   * example typing at the end): rows are recomputed from the start of the line that held
   * the change, not from the top.
   */
  update(text: string, unchangedPrefix: number): void {
    this.text = text
    const prefix = Math.min(unchangedPrefix, text.length)
    const lineStart = prefix === 0 ? 0 : text.lastIndexOf('\n', prefix - 1) + 1
    this.count = this.rowOf(lineStart)
    this.scanFrom(lineStart)
  }

  private push(offset: number) {
    if (this.count === this.starts.length) {
      const grown = new Uint32Array(this.starts.length * 2)
      grown.set(this.starts)
      this.starts = grown
    }
    this.starts[this.count++] = offset
  }

  private scanFrom(from: number) {
    const { text, cols } = this
    let lineStart = from
    for (;;) {
      const newline = text.indexOf('\n', lineStart)
      const lineEnd = newline === -1 ? text.length : newline
      this.pushLine(lineStart, lineEnd, cols)
      if (newline === -1) break
      lineStart = newline + 1
    }
  }

  private pushLine(start: number, end: number, cols: number) {
    const line = this.text.slice(start, end)
    if (!NOT_SINGLE_COLUMN.test(line)) {
      this.push(start)
      for (let at = start + cols; at < end; at += cols) this.push(at)
      return
    }
    this.push(start)
    let width = 0
    for (let i = start; i < end;) {
      const code = this.text.codePointAt(i) as number
      const units = code > 0xffff ? 2 : 1
      const w = code === 9 ? TAB_SIZE - (width % TAB_SIZE) : isWide(code) ? 2 : 1
      if (width > 0 && width + w > cols) {
        this.push(i)
        width = code === 9 ? TAB_SIZE : w
      } else {
        width += w
      }
      i += units
    }
  }
}

/** Layout of the visible rows for a scroll position. */
export interface RowWindow {
  /** First row shown. */
  first: number
  /** Number of rows shown (one more than fits, for the partly visible last row). */
  count: number
  /** Where the first shown row is drawn, from the top of the scrolled content. */
  top: number
  /** Height of the scrolled content. */
  height: number
}

/** Browsers cannot lay out arbitrarily tall content; beyond this the scroll is scaled. */
export const MAX_SCROLL_HEIGHT = 8_000_000

export function rowWindow(rows: number, rowHeight: number, viewHeight: number, scrollTop: number): RowWindow {
  const visible = Math.max(1, Math.ceil(viewHeight / rowHeight) + 1)
  const natural = rows * rowHeight
  if (natural <= MAX_SCROLL_HEIGHT) {
    const first = Math.max(0, Math.min(rows - 1, Math.floor(scrollTop / rowHeight)))
    return { first, count: Math.min(visible, rows - first), top: first * rowHeight, height: natural }
  }
  // Scaled: the scroll position is a fraction of the way through the rows.
  const height = MAX_SCROLL_HEIGHT
  const scrollable = Math.max(1, height - viewHeight)
  const lastFirst = Math.max(0, rows - visible + 1)
  const first = Math.min(lastFirst, Math.round((Math.min(scrollTop, scrollable) / scrollable) * lastFirst))
  return { first, count: Math.min(visible, rows - first), top: Math.min(scrollTop, scrollable), height }
}

/** The scroll position that shows a row at the bottom of the view (typing at the end). */
export function scrollTopForRow(rows: number, rowHeight: number, viewHeight: number, row: number): number {
  const natural = rows * rowHeight
  if (natural <= MAX_SCROLL_HEIGHT) return Math.max(0, (row + 1) * rowHeight - viewHeight)
  const visible = Math.max(1, Math.ceil(viewHeight / rowHeight) + 1)
  const lastFirst = Math.max(1, rows - visible + 1)
  const first = Math.max(0, row - visible + 2)
  return (Math.min(first, lastFirst) / lastFirst) * (MAX_SCROLL_HEIGHT - viewHeight)
}

/** A text after pasting or typing `inserted` over the range [from, to). */
export function spliceText(text: string, from: number, to: number, inserted: string): string {
  return text.slice(0, from) + inserted + text.slice(to)
}

/** Removes the last character (a surrogate pair as one). */
export function dropLastChar(text: string): string {
  if (text.length === 0) return text
  const last = text.charCodeAt(text.length - 1)
  const pair = last >= 0xdc00 && last <= 0xdfff && text.length > 1
  return text.slice(0, text.length - (pair ? 2 : 1))
}
