import { describe, expect, it } from 'vitest'
import { MAX_SCROLL_HEIGHT, RowIndex, dropLastChar, rowWindow, scrollTopForRow, spliceText } from './largeText'

const rowsOf = (text: string, cols: number) => {
  const index = new RowIndex(text, cols)
  return Array.from({ length: index.count }, (_, r) => index.row(r))
}

describe('RowIndex', () => {
  it.each([
    ['empty text: one empty row', '', 4, ['']],
    ['wraps long lines at the column count', 'abcdefghij', 4, ['abcd', 'efgh', 'ij']],
    ['exact fit leaves no empty row', 'abcd', 4, ['abcd']],
    ['line breaks start rows; empty lines stay', 'ab\n\ncd\n', 4, ['ab', '', 'cd', '']],
    ['wide characters take two columns', '中文字符ab', 4, ['中文', '字符', 'ab']],
    ['a wide character that does not fit moves on', 'a中文', 4, ['a中', '文']],
    ['surrogate pairs stay whole', '😀😀😀', 4, ['😀😀', '😀']],
    ['tabs advance to the next stop', 'a\tbcde', 6, ['a\tbc', 'de']],
    ['mixed lines', 'xxxxxx\n中', 3, ['xxx', 'xxx', '中']],
  ])('%s', (_, text, cols, rows) => {
    expect(rowsOf(text, cols)).toEqual(rows)
  })

  it('finds the row of an offset', () => {
    const index = new RowIndex('abcdefghij\nk', 4)
    expect([0, 3, 4, 9, 10, 11].map((o) => index.rowOf(o))).toEqual([0, 0, 1, 2, 2, 3])
  })

  it('after an edit, gives the same rows as a fresh index', () => {
    const before = 'line one\nsecond line is long\n' + 'z'.repeat(50)
    const cases: [string, number][] = [
      [before + 'typed', before.length], // typing at the end
      [before.slice(0, -1), before.length - 1], // Backspace
      [before + '\n中文\n', before.length],
      ['replaced', 0],
      ['', 0],
    ]
    for (const [after, unchanged] of cases) {
      const index = new RowIndex(before, 7)
      index.update(after, unchanged)
      const fresh = new RowIndex(after, 7)
      expect(Array.from({ length: index.count }, (_, r) => index.row(r))).toEqual(
        Array.from({ length: fresh.count }, (_, r) => fresh.row(r)),
      )
    }
  })

  it('indexes 20 MB without line breaks and with many lines', () => {
    const oneLine = new RowIndex('A'.repeat(20_000_000), 100)
    expect(oneLine.count).toBe(200_000)
    expect(oneLine.row(199_999)).toBe('A'.repeat(100))
    const lines = new RowIndex('0123456789\n'.repeat(1_000_000), 100)
    expect(lines.count).toBe(1_000_001)
  })
})

describe('rowWindow', () => {
  it('shows the rows at the scroll position', () => {
    expect(rowWindow(100, 20, 200, 0)).toEqual({ first: 0, count: 11, top: 0, height: 2000 })
    expect(rowWindow(100, 20, 200, 410)).toEqual({ first: 20, count: 11, top: 400, height: 2000 })
    expect(rowWindow(100, 20, 200, 1800)).toEqual({ first: 90, count: 10, top: 1800, height: 2000 })
    expect(rowWindow(3, 20, 200, 0)).toEqual({ first: 0, count: 3, top: 0, height: 60 })
  })

  it('scales the scroll when the rows are taller than a browser can lay out', () => {
    const rows = 20_000_000
    expect(rowWindow(rows, 20, 200, 0).first).toBe(0)
    expect(rowWindow(rows, 20, 200, 0).height).toBe(MAX_SCROLL_HEIGHT)
    const end = rowWindow(rows, 20, 200, MAX_SCROLL_HEIGHT - 200)
    expect(end.first + end.count).toBe(rows)
    const middle = rowWindow(rows, 20, 200, (MAX_SCROLL_HEIGHT - 200) / 2)
    expect(Math.abs(middle.first - rows / 2)).toBeLessThan(10)
  })

  it('scrollTopForRow brings the last row into view, scaled or not', () => {
    for (const rows of [100, 20_000_000]) {
      const top = scrollTopForRow(rows, 20, 200, rows - 1)
      const w = rowWindow(rows, 20, 200, top)
      expect(w.first + w.count).toBeGreaterThanOrEqual(rows)
    }
  })
})

describe('edits', () => {
  it('splices and drops the last character, a surrogate pair as one', () => {
    expect(spliceText('hello world', 6, 11, 'there')).toBe('hello there')
    expect(dropLastChar('ab😀')).toBe('ab')
    expect(dropLastChar('ab')).toBe('a')
    expect(dropLastChar('')).toBe('')
  })
})
