// Large SQL texts are formatted a group of statements at a time (in several workers at
// once): the formatter lays out each statement on its own and puts one blank line between
// statements, so formatting the groups and joining them with a blank line gives exactly
// the text that formatting the whole gives, at a cost that grows with the text's length
// and with memory bounded by the group's size.
//
// A text is cut only after a semicolon that ends its line and lies outside quoted
// strings, quoted names and comments, in the dialect's own quoting rules; a construct the
// scanner might misread rarely has that shape.

/** Dialects whose quoted strings take backslash escapes (\' does not end the string). */
export const BACKSLASH_ESCAPES = new Set<string>(['mysql', 'mariadb', 'singlestoredb', 'bigquery', 'hive', 'spark', 'n1ql'])
/** Dialects with dollar-quoted bodies ($$ … $$ or $tag$ … $tag$). */
export const DOLLAR_QUOTES = new Set<string>(['postgresql', 'redshift', 'snowflake'])
/** Dialects with # line comments. */
const HASH_COMMENTS = new Set<string>(['mysql', 'mariadb', 'singlestoredb', 'bigquery', 'hive', 'spark'])
/** Dialects whose block comments nest. */
const NESTED_COMMENTS = new Set<string>(['postgresql', 'redshift'])

const SEMICOLON = 59
const NEWLINE = 10
const RETURN = 13

/** Where the quoted text or comment starting at `i` ends (the index after it), or -1 when none starts there. */
function skipQuoted(text: string, i: number, dialect: string): number {
  const n = text.length
  const c = text[i]
  const next = text[i + 1]
  if (c === '-' && next === '-') return lineEnd(text, i)
  if (c === '#' && HASH_COMMENTS.has(dialect)) return lineEnd(text, i)
  if (c === '/' && next === '*') {
    if (!NESTED_COMMENTS.has(dialect)) {
      const end = text.indexOf('*/', i + 2)
      return end < 0 ? n : end + 2
    }
    let depth = 0
    for (let j = i; j < n; j++) {
      if (text[j] === '/' && text[j + 1] === '*') {
        depth++
        j++
      } else if (text[j] === '*' && text[j + 1] === '/') {
        depth--
        j++
        if (depth === 0) return j + 1
      }
    }
    return n
  }
  if (c === '$' && DOLLAR_QUOTES.has(dialect)) {
    const tag = /^\$[A-Za-z_]*\$/.exec(text.slice(i, i + 64))
    if (!tag) return -1
    const end = text.indexOf(tag[0], i + tag[0].length)
    return end < 0 ? n : end + tag[0].length
  }
  if (dialect === 'bigquery' && (c === "'" || c === '"') && next === c && text[i + 2] === c) {
    const end = text.indexOf(c.repeat(3), i + 3)
    return end < 0 ? n : end + 3
  }
  if (dialect === 'plsql' && (c === 'q' || c === 'Q') && next === "'" && i + 2 < n && !isWordChar(text.charCodeAt(i - 1))) {
    // q'[…]', q'{…}', q'<…>', q'(…)' or q'x…x'
    const open = text[i + 2]
    const close = { '[': ']', '{': '}', '<': '>', '(': ')' }[open] ?? open
    const end = text.indexOf(`${close}'`, i + 3)
    return end < 0 ? n : end + 2
  }
  if (c === "'" || c === '"' || c === '`' || c === '[') {
    const close = c === '[' ? ']' : c
    // Backslash escapes in the dialects that have them, and in PostgreSQL's E'…' strings.
    const escapes =
      c !== '[' &&
      (BACKSLASH_ESCAPES.has(dialect) ||
        (c === "'" && DOLLAR_QUOTES.has(dialect) && (text[i - 1] === 'E' || text[i - 1] === 'e') && !isWordChar(text.charCodeAt(i - 2))))
    let j = i + 1
    while (j < n) {
      const d = text[j]
      if (escapes && d === '\\') j += 2
      else if (d === close) {
        // A doubled closing quote is an escaped one.
        if (text[j + 1] === close && close !== ']') j += 2
        else return j + 1
      } else j++
    }
    return n
  }
  return -1
}

function lineEnd(text: string, i: number): number {
  const end = text.indexOf('\n', i)
  return end < 0 ? text.length : end
}

function isWordChar(code: number): boolean {
  return (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95
}

/** Whether only spaces and tabs stand between `i` and the end of its line (or of the text). */
function endsLine(text: string, i: number): boolean {
  for (let j = i; j < text.length; j++) {
    const code = text.charCodeAt(j)
    if (code === NEWLINE || code === RETURN) return true
    if (code !== 32 && code !== 9) return false
  }
  return true
}

/**
 * The places where the text may be cut between statements: the offset after each
 * semicolon that ends its line, outside quoted text and comments.
 */
export function statementCuts(text: string, dialect: string): number[] {
  const cuts: number[] = []
  const n = text.length
  for (let i = 0; i < n;) {
    const code = text.charCodeAt(i)
    if (code === SEMICOLON) {
      if (endsLine(text, i + 1)) cuts.push(i + 1)
      i++
      continue
    }
    // Only characters that can open quoted text or a comment need a closer look.
    if (
      code === 39 ||
      code === 34 ||
      code === 96 ||
      code === 91 ||
      code === 45 ||
      code === 35 ||
      code === 47 ||
      code === 36 ||
      code === 113 ||
      code === 81
    ) {
      const end = skipQuoted(text, i, dialect)
      if (end >= 0) {
        i = Math.max(end, i + 1)
        continue
      }
    }
    i++
  }
  return cuts
}

/**
 * The text's groups of statements, each at least `target` characters long (the last one
 * may be shorter), as [start, end) offsets that cover the whole text in order.
 */
export function statementGroups(text: string, dialect: string, target: number): [number, number][] {
  const groups: [number, number][] = []
  let start = 0
  for (const cut of statementCuts(text, dialect)) {
    if (cut - start >= target) {
      groups.push([start, cut])
      start = cut
    }
  }
  if (start < text.length || groups.length === 0) groups.push([start, text.length])
  return groups
}

/** The formatted groups joined as formatting the whole lays out statements: one blank line apart. */
export function joinFormatted(parts: readonly string[]): string {
  return parts.filter((p) => p !== '').join('\n\n')
}

/**
 * The group at [start, end) placed where it stands in the whole text: everything before it
 * blanked out except line ends. Formatting ignores the leading white space, and a failure
 * then names the same line, column and offset as formatting the whole text would.
 */
export function inPlace(text: string, start: number, end: number): string {
  return text.slice(0, start).replace(/[^\r\n]/g, ' ') + text.slice(start, end)
}

/**
 * Whether a formatter failure comes from reading the text into tokens (the formatter does
 * that for the whole text before it parses any statement) rather than from parsing a
 * statement.
 */
export function isTokenError(message: string): boolean {
  return !message.startsWith('Parse error at token')
}
