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
 * Sides longer than this are shown without comparing them: the diff view's alignment of
 * the two sides and its comparison of very long lines take the page for many seconds at
 * twenty megabytes a side, and a minute or more for one long line.
 */
export const COMPARE_LIMIT = 5 * 1024 * 1024

/** Whether two sides of these lengths are compared. */
export const compares = (left: number, right: number) => left <= COMPARE_LIMIT && right <= COMPARE_LIMIT
