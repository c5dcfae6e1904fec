// The regular-expression page's rules: how matches are found, how the template is
// expanded and how the match tree is built.

export const INITIAL_PATTERN = '(Android) ([0-9.]+)'
export const INITIAL_TEMPLATE = '$1-$2\\n'
export const SAMPLE = [
  'Android 4.0 Ice Cream Sandwich',
  'Android 4.1 Jelly Bean',
  'Android 4.4 KitKat',
  'Android 5.0 Lollipop',
  'Android 6.0 Marshmallow',
  'Android 7.0 Nougat',
  'Android 8.0 Oreo',
  'Android 9.0 Pie',
  'Android 10',
  'Android 11',
  'Android 12',
].join('\n')

/** At most this many matches are reported. */
export const MAX_MATCHES = 999

/** A match: its range (lines and columns counted from 1, end exclusive) and captured values. */
export interface Match {
  startLine: number
  startColumn: number
  endLine: number
  endColumn: number
  /** Value 0 is the whole match, value i the i-th group; a group that took no part is undefined. */
  groups: (string | undefined)[]
}

/**
 * Whether the whole text is searched at once (a pattern that can cross line breaks:
 * it holds a line feed or one of the escapes \n, \r, \W); otherwise each line alone.
 */
export function searchesWholeText(pattern: string): boolean {
  return pattern.includes('\n') || /\\[nrW]/.test(pattern)
}

function compile(pattern: string, multiline: boolean): RegExp | undefined {
  if (!pattern) return undefined
  try {
    return new RegExp(pattern, multiline ? 'gimu' : 'giu')
  } catch {
    return undefined
  }
}

// Runs re over text; calls found with each match's offsets. Empty matches are reported
// once per position (the search then moves on by one character).
function scan(re: RegExp, text: string, limit: number, found: (start: number, end: number, groups: (string | undefined)[]) => boolean) {
  re.lastIndex = 0
  let count = 0
  while (count < limit) {
    const m = re.exec(text)
    if (!m) return
    count++
    if (!found(m.index, m.index + m[0].length, Array.from(m))) return
    if (m[0].length === 0) {
      const code = text.codePointAt(re.lastIndex)
      re.lastIndex += code !== undefined && code > 0xffff ? 2 : 1
      if (re.lastIndex > text.length) return
    }
  }
}

/** All matches of pattern in text (lines separated by LF), by the page's rules. */
export function findMatches(text: string, pattern: string, limit = MAX_MATCHES): Match[] {
  const whole = searchesWholeText(pattern)
  const re = compile(pattern, whole)
  if (!re) return []
  const matches: Match[] = []
  if (whole) {
    // Start offset of each line, to turn offsets into lines and columns.
    const starts = [0]
    for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) starts.push(i + 1)
    const position = (offset: number): [number, number] => {
      let lo = 0
      let hi = starts.length - 1
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1
        if (starts[mid] <= offset) lo = mid
        else hi = mid - 1
      }
      return [lo + 1, offset - starts[lo] + 1]
    }
    scan(re, text, limit, (start, end, groups) => {
      const [startLine, startColumn] = position(start)
      const [endLine, endColumn] = position(end)
      matches.push({ startLine, startColumn, endLine, endColumn, groups })
      return true
    })
    return matches
  }
  const lines = text.split('\n')
  for (let l = 0; l < lines.length && matches.length < limit; l++) {
    scan(re, lines[l], limit - matches.length, (start, end, groups) => {
      matches.push({ startLine: l + 1, startColumn: start + 1, endLine: l + 1, endColumn: end + 1, groups })
      return true
    })
  }
  return matches
}

/**
 * Expands the template for one match: "\n" (backslash, n) becomes a line feed, then for
 * i = 0, 1, … the first "$i" becomes captured value i. A group that took no part gives
 * empty text.
 */
export function expandTemplate(template: string, groups: readonly (string | undefined)[]): string {
  let out = template.replaceAll('\\n', '\n')
  for (let i = 0; i < groups.length; i++) out = out.replace(`$${i}`, () => groups[i] ?? '')
  return out
}

/** The output text: every match's expansion, joined with nothing between them. */
export function outputText(matches: readonly Match[], template: string): string {
  return matches.map((m) => expandTemplate(template, m.groups)).join('')
}

export interface TreeNode {
  key: string
  title: string
  /** What the node's copy button copies: the match, or the group's value alone. */
  value: string
  children?: TreeNode[]
}

/** The match tree: one node per match (whole match text), one child per captured value; filtered by search. */
export function matchTree(matches: readonly Match[], search: string): TreeNode[] {
  const nodes: TreeNode[] = []
  matches.forEach((m, n) => {
    const whole = m.groups[0] ?? ''
    if (search && !whole.includes(search)) return
    nodes.push({
      key: `m${n}`,
      title: whole,
      value: whole,
      children: m.groups.map((value, i) => ({ key: `m${n}-${i}`, title: `$${i}: ${value ?? ''}`, value: value ?? '' })),
    })
  })
  return nodes
}
