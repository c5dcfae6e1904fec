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

/**
 * How long the editor's worker may take over one comparison (its option
 * `maxComputationTime`, in ms), by the shorter side's length: a second, 300 ms more per
 * megabyte of it, at most ten seconds. Two similar sides of twenty megabytes (one line of
 * that size takes about three seconds to compare) keep their detail. A long side against
 * a short one, as the page compares for a moment after the first of two sides was pasted,
 * has nearly every character changed, which the character comparison would spend the
 * worker's five seconds over while the comparison the user waits for queues behind it:
 * after a second it marks the changed text as changed as a whole instead.
 */
export function comparisonBudget(left: number, right: number): number {
  return Math.min(10_000, 1000 + 300 * Math.floor(Math.min(left, right) / 1e6))
}
