// The JSON editor's rules: the sample, the escape passes, compression by the standard
// JSON writer and formatting as the editor's JSON formatter does it.
import { format as formatEdits } from 'jsonc-parser'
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

/** The editor's formatting options for a document: its indentation and its line break. */
export interface FormatOptions {
  tabSize: number
  insertSpaces: boolean
  eol: string
}

/**
 * Format: the text the editor's JSON formatter gives, by the library that formatter is
 * built on, called with the options the editor passes it (its model's indentation, no
 * final line break, lines not kept). The editor's formatter breaks lines with LF and the
 * editor then writes them in the document's line break; asking for that line break at
 * once gives the same text. Comments and text that is not JSON are kept as the library
 * keeps them. Linear in the text's length.
 */
export function format(text: string, options: FormatOptions): string {
  const edits = formatEdits(text, undefined, {
    tabSize: options.tabSize,
    insertSpaces: options.insertSpaces,
    insertFinalNewline: false,
    keepLines: false,
    eol: options.eol,
  })
  // The edits come in text order and do not overlap; the library's own applyEdits copies
  // the whole text once per edit.
  let out = ''
  let at = 0
  for (const edit of edits) {
    out += text.slice(at, edit.offset) + edit.content
    at = edit.offset + edit.length
  }
  return out + text.slice(at)
}

/** Format with an indentation unit of spaces or a tab (the command line's form). */
export function reindent(text: string, unit: string, eol: string): string {
  const tab = unit === '\t'
  return format(text, { tabSize: tab ? 4 : unit.length, insertSpaces: !tab, eol })
}

/** The line break a text uses (CR LF when it has one before any bare LF). */
export function lineBreakOf(text: string): string {
  return eolOf(text) ?? '\n'
}
