// A faster text read for the diff's character sequences, with the same results.
//
// The "advanced" diff compares the changed lines character by character; for each change
// found it reads the text of its whole line before and after it, and the editor's own read
// copies the characters one by one into a new text each time. Over a minified document of
// megabytes on one line that made the diff quadratic: seconds at two megabytes, minutes at
// twenty. Here the sequence's text is made once, the first time a part of it is read, and
// every read is a slice of it.
import { LinesSliceCharSequence } from 'monaco-esm/editor/common/diff/defaultLinesDiffComputer/linesSliceCharSequence.js'

interface Sequence {
  elements: number[]
  cachedText?: string
}

interface Range {
  start: number
  endExclusive: number
}

/** The characters of a sequence as one text, converted in slices (a call takes only so many arguments). */
function textOf(elements: number[]): string {
  const parts: string[] = []
  for (let i = 0; i < elements.length; i += 8192) parts.push(String.fromCharCode(...elements.slice(i, i + 8192)))
  return parts.join('')
}

/** The editor's own read, kept for comparison. */
export const copyingRead: (this: Sequence, range: Range) => string = LinesSliceCharSequence.prototype.getText

/** Reads a range of a sequence as a slice of its whole text, made once. */
export function slicingRead(this: Sequence, range: Range): string {
  this.cachedText ??= textOf(this.elements)
  return this.cachedText.slice(range.start, range.endExclusive)
}

/** Makes every character sequence of the diff read its text by slicing. */
export function useSlicingRead() {
  LinesSliceCharSequence.prototype.getText = slicingRead
}
