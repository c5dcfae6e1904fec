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
  return engineReindent(text, unit, eol) ?? scanReindent(text, unit, eol)
}

/**
 * The same re-indenting by the engine's own JSON writer, several times faster, where it
 * gives the same text: for a document already in the writer's compact form (no white
 * space, comments, repeated members, or numbers and escapes written otherwise), which is
 * what large documents usually are. Undefined for any other text.
 */
function engineReindent(text: string, unit: string, eol: string): string | undefined {
  const first = text.charCodeAt(0)
  if ((first !== 123 && first !== 91) || unit.length > 10 || /[^ \t]/.test(unit)) return undefined
  let value: unknown
  try {
    value = JSON.parse(text)
  } catch {
    return undefined
  }
  if (JSON.stringify(value) !== text) return undefined
  const pretty = JSON.stringify(value, null, unit)
  // The writer breaks lines with LF only; strings hold no raw line break.
  return eol === '\n' ? pretty : pretty.replaceAll('\n', eol)
}

function scanReindent(text: string, unit: string, eol: string): string {
  // The output is written as character codes into a growing buffer and made a string once
  // at the end: tens of megabytes of small pieces would otherwise cost several times the
  // engine's own JSON.parse + JSON.stringify. The indentation of a new line is written
  // only with the line's first token, so a closing bracket that starts a line takes the
  // depth it closes to.
  const n = text.length
  let buf = new Uint16Array(Math.max(1024, Math.ceil(n * 1.5)))
  let pos = 0
  const room = (k: number) => {
    if (pos + k <= buf.length) return
    const bigger = new Uint16Array(Math.max(buf.length * 2, pos + k))
    bigger.set(buf.subarray(0, pos))
    buf = bigger
  }
  /** Writes text[from, to). */
  const copy = (from: number, to: number) => {
    room(to - from)
    for (let k = from; k < to; k++) buf[pos++] = text.charCodeAt(k)
  }
  const write = (s: string) => {
    room(s.length)
    for (let k = 0; k < s.length; k++) buf[pos++] = s.charCodeAt(k)
  }
  let depth = 0
  let lineStart = true
  let pendingSpace = false
  let pendingIndent = false
  const flushIndent = () => {
    if (!pendingIndent) return
    pendingIndent = false
    for (let d = 0; d < depth; d++) write(unit)
  }
  const newline = () => {
    flushIndent()
    write(eol)
    pendingIndent = true
    lineStart = true
    pendingSpace = false
  }
  /** Writes the token text[from, to) on the current line. */
  const put = (from: number, to: number) => {
    flushIndent()
    if (pendingSpace && !lineStart) write(' ')
    copy(from, to)
    lineStart = false
    pendingSpace = false
  }
  const isSpace = (code: number) => code === 32 || code === 9 || code === 10 || code === 13
  let i = 0
  while (i < n) {
    const c = text.charCodeAt(i)
    if (isSpace(c)) {
      i++
      continue
    }
    if (c === 34 /* " */) {
      // The closing quote: the next one not escaped by an odd run of backslashes.
      let j = text.indexOf('"', i + 1)
      for (;;) {
        if (j < 0) {
          j = n
          break
        }
        let k = j - 1
        while (text.charCodeAt(k) === 92 /* \ */) k--
        if ((j - 1 - k) % 2 === 0) break
        j = text.indexOf('"', j + 1)
      }
      put(i, Math.min(n, j + 1))
      i = j + 1
      continue
    }
    if (c === 47 /* / */ && text.charCodeAt(i + 1) === 47) {
      let j = text.indexOf('\n', i)
      if (j < 0) j = n
      put(i, text.charCodeAt(j - 1) === 13 ? j - 1 : j)
      i = j
      newline()
      continue
    }
    if (c === 47 /* / */ && text.charCodeAt(i + 1) === 42 /* * */) {
      let j = text.indexOf('*/', i + 2)
      j = j < 0 ? n : j + 2
      put(i, j)
      pendingSpace = true
      i = j
      continue
    }
    if (c === 123 /* { */ || c === 91 /* [ */) {
      put(i, i + 1)
      i++
      const close = c === 123 ? 125 : 93
      let p = i
      while (p < n && isSpace(text.charCodeAt(p))) p++
      if (p < n && text.charCodeAt(p) === close) {
        copy(p, p + 1)
        i = p + 1
        continue
      }
      depth++
      newline()
      continue
    }
    if (c === 125 /* } */ || c === 93 /* ] */) {
      depth = Math.max(0, depth - 1)
      if (!lineStart) newline()
      put(i, i + 1)
      i++
      continue
    }
    if (c === 44 /* , */) {
      flushIndent()
      write(',')
      i++
      newline()
      continue
    }
    if (c === 58 /* : */) {
      flushIndent()
      write(':')
      pendingSpace = true
      lineStart = false
      i++
      continue
    }
    // A literal: number, true, false, null or anything else up to the next delimiter.
    let j = i + 1
    while (j < n && !DELIMITER[text.charCodeAt(j)]) j++
    put(i, j)
    i = j
  }
  flushIndent()
  // Made a string in pieces (a call takes only so many arguments); lone surrogates stay.
  const parts: string[] = []
  for (let k = 0; k < pos; k += 8192)
    parts.push(String.fromCharCode.apply(null, buf.subarray(k, Math.min(pos, k + 8192)) as unknown as number[]))
  return parts.join('')
}

// The characters that end a literal, by code.
const DELIMITER = new Uint8Array(65536)
for (const d of ' \t\r\n,:{}[]"/') DELIMITER[d.charCodeAt(0)] = 1

/** The line break a text uses (CR LF when it has one before any bare LF). */
export function lineBreakOf(text: string): string {
  return eolOf(text) ?? '\n'
}
