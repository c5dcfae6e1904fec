// The text diff page's samples and language list.

export const LEFT_SAMPLE = [
  'const config = {',
  "  mode: 'split', ",
  "  theme: 'dark',",
  "  language: 'javascript',",
  "  prev: 'const a = 1',",
  "  current: 'const a = 2',",
  '}',
].join('\n')

export const RIGHT_SAMPLE = [
  'const config = {',
  "  mode: 'split',",
  "  theme: 'light',",
  "  language: 'javascript',",
  "  prev: 'const a = 2',",
  "  current: 'const a = 1',",
  '}',
].join('\n')

/** The ids offered: every registered id, in registration order, without the freemarker2 variants. */
export function offeredLanguages(registered: readonly string[]): string[] {
  return registered.filter((id) => !id.startsWith('freemarker2.'))
}

/**
 * Sides longer than this are shown without comparing them. Comparing a minified document
 * on one line costs the editor's worker about a third of a second per megabyte a side, and
 * taking a pasted side in holds the page for most of a second at twenty megabytes: a
 * comparison of larger sides would take longer than ten seconds.
 */
export const COMPARE_LIMIT = 24 * 1024 * 1024

/** Whether two sides of these lengths are compared. */
export const compares = (left: number, right: number) => left <= COMPARE_LIMIT && right <= COMPARE_LIMIT
