import { afterEach, describe, expect, it } from 'vitest'
import { LinesSliceCharSequence } from 'monaco-esm/editor/common/diff/defaultLinesDiffComputer/linesSliceCharSequence.js'
import { DefaultLinesDiffComputer } from 'monaco-esm/editor/common/diff/defaultLinesDiffComputer/defaultLinesDiffComputer.js'
import { copyingRead, useSlicingRead } from './charSequence'

function diff(left: string, right: string, ignoreTrimWhitespace: boolean) {
  const result = new DefaultLinesDiffComputer().computeDiff(left.split('\n'), right.split('\n'), {
    ignoreTrimWhitespace,
    maxComputationTimeMs: 0,
    computeMoves: false,
  })
  return JSON.stringify(result)
}

/** One long line of JSON records with a few values changed, as a minified response has. */
function records(n: number, changed: boolean) {
  const items = Array.from({ length: n }, (_, i) => ({
    id: i,
    name: `item ${i}`,
    price: changed && i % 97 === 5 ? i * 2 : i,
    ok: i % 2 === 0,
  }))
  return JSON.stringify({ items })
}

describe('the diff with slicing reads', () => {
  afterEach(() => {
    LinesSliceCharSequence.prototype.getText = copyingRead
  })

  it.each([
    ['one long line with scattered changes', records(400, false), records(400, true)],
    ['lines with changed indentation and trailing blanks', 'a\n  b  \n\tc\nd', 'a\nb\n  c \nd e'],
    ['CR LF line ends and characters beyond the basic plane', 'x\r\n😀 y\r\nz', 'x\r\n😁 y\r\nzz'],
    ['an emptied side', 'one\ntwo', ''],
    ['a change inside a word next to a short common text', 'fooBarBaz qux, 1', 'fooBazBar quux, 2'],
  ])('%s: the same changes as the editor computes', (_, left, right) => {
    for (const ignore of [false, true]) {
      const expected = diff(left, right, ignore)
      useSlicingRead()
      expect(diff(left, right, ignore)).toBe(expected)
      LinesSliceCharSequence.prototype.getText = copyingRead
    }
  })

  it('reads every range as the editor does, empty and reversed ones included', () => {
    useSlicingRead()
    const range = { startLineNumber: 1, startColumn: 3, endLineNumber: 3, endColumn: 4 }
    for (const considerWhitespace of [true, false]) {
      const seq = new (LinesSliceCharSequence as unknown as new (l: string[], r: object, w: boolean) => LinesSliceCharSequence)(
        ['  ab c ', ' de\t', 'fghij'],
        range,
        considerWhitespace,
      )
      const n = seq.elements.length
      for (let start = -1; start <= n + 1; start++)
        for (let end = -1; end <= n + 1; end++)
          expect(seq.getText({ start, endExclusive: end })).toBe(copyingRead.call(seq, { start, endExclusive: end }))
    }
  })
})
