// The JSON editor's rules: the sample, the escape passes, compression by the standard
// JSON writer and a re-indenter for documents too large for the editor's own formatter.
import { eolOf } from '@/components/editor/text'

const SAMPLE_LINES = [
  '{',
  '  "user": {',
  '    "id": 123,',
  '    "name": "Jane Doe",',
  '    "email": "jane.doe@example.com"',
  '  },',
  '  "products": [',
  '    {',
  '      "id": "p1",',
  '      "name": "Product A",',
  '      "price": 19.99',
  '    },',
  '    {',
  '      "id": "p2",',
  '      "name": "Product B",',
  '      "price": 29.99',
  '    },',
  '    {',
  '      "id": "p3",',
  '      "name": "Product C",',
  '      "price": 39.99',
  '    }',
  '  ],',
  '  "order": {',
  '    "orderId": "abc123",',
  '    "date": "2023-08-18",',
  '    "items": [',
  '      {',
  '        "productId": "p1",',
  '        "quantity": 2',
  '      },',
  '      {',
  '        "productId": "p3",',
  '        "quantity": 1',
  '      }',
  '    ]',
  '  }',
  '}',
]

/** The sample document: 38 lines, each ending in CR LF. */
export const SAMPLE = SAMPLE_LINES.map((line) => `${line}\r\n`).join('')

/** Escape: every quote gets a backslash; a quote that already had one ends up behind three. */
export function escape(text: string): string {
  return text.replaceAll('"', '\\"').replaceAll('\\\\"', '\\\\\\"')
}

/** Remove Escape: backslash-quote becomes a quote, then two backslashes and a quote become one and a quote. */
export function removeEscape(text: string): string {
  return text.replaceAll('\\"', '"').replaceAll('\\\\"', '\\"')
}

/**
 * Compress: the document parsed and written back by the standard JSON writer (no
 * whitespace, shortest numbers, array-index member names first, a repeated member at its
 * first place with its last value). Undefined when the text is not JSON.
 */
export function compress(text: string): string | undefined {
  try {
    return JSON.stringify(JSON.parse(text))
  } catch {
    return undefined
  }
}

/** Whether a text is worth taking from the clipboard when opened from a launcher. */
export function isJson(text: string): boolean {
  if (!text) return false
  try {
    JSON.parse(text)
    return true
  } catch {
    return false
  }
}

/**
 * Re-indents JSON text (comments allowed) the way the editor's formatter does: one member
 * or element per line, "key": value, empty objects and arrays kept as {} and [], comments
 * kept. Values, strings and comments are copied as written. Linear in the text's length,
 * so it serves documents far too large for the editor's formatter.
 */
export function reindent(text: string, unit: string, eol: string): string {
  const out: string[] = []
  let depth = 0
  let lineStart = true
  let pendingSpace = false
  const newline = () => {
    out.push(eol, unit.repeat(depth))
    lineStart = true
    pendingSpace = false
  }
  const put = (s: string) => {
    if (pendingSpace && !lineStart) out.push(' ')
    out.push(s)
    lineStart = false
    pendingSpace = false
  }
  const n = text.length
  let i = 0
  // The next significant character after position p (skipping whitespace only).
  const peek = (p: number) => {
    while (p < n && (text[p] === ' ' || text[p] === '\t' || text[p] === '\n' || text[p] === '\r')) p++
    return p < n ? text[p] : ''
  }
  while (i < n) {
    const c = text[i]
    if (c === ' ' || c === '\t' || c === '\n' || c === '\r') {
      i++
      continue
    }
    if (c === '"') {
      let j = i + 1
      while (j < n && text[j] !== '"') j += text[j] === '\\' ? 2 : 1
      put(text.slice(i, j + 1))
      i = j + 1
      continue
    }
    if (c === '/' && text[i + 1] === '/') {
      let j = text.indexOf('\n', i)
      if (j < 0) j = n
      put(text.slice(i, j).replace(/\r$/, ''))
      i = j
      newline()
      continue
    }
    if (c === '/' && text[i + 1] === '*') {
      let j = text.indexOf('*/', i + 2)
      j = j < 0 ? n : j + 2
      put(text.slice(i, j))
      pendingSpace = true
      i = j
      continue
    }
    if (c === '{' || c === '[') {
      put(c)
      i++
      const close = c === '{' ? '}' : ']'
      if (peek(i) === close) {
        i = text.indexOf(close, i) + 1
        out.push(close)
        continue
      }
      depth++
      newline()
      continue
    }
    if (c === '}' || c === ']') {
      depth = Math.max(0, depth - 1)
      if (!lineStart) newline()
      else if (out.length > 0) out[out.length - 1] = unit.repeat(depth)
      put(c)
      i++
      continue
    }
    if (c === ',') {
      out.push(',')
      i++
      newline()
      continue
    }
    if (c === ':') {
      out.push(':')
      pendingSpace = true
      lineStart = false
      i++
      continue
    }
    // A literal: number, true, false, null or anything else up to the next delimiter.
    let j = i + 1
    while (j < n && !' \t\r\n,:{}[]"/'.includes(text[j])) j++
    put(text.slice(i, j))
    i = j
  }
  return out.join('')
}

/** The line break a text uses (CR LF when it has one before any bare LF). */
export function lineBreakOf(text: string): string {
  return eolOf(text) ?? '\n'
}
