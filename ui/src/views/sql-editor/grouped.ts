// Formatting a large SQL text a group of statements at a time, several groups at once,
// with the exact result (and the exact failure) of formatting the whole text.
import { inPlace, isTokenError, joinFormatted } from './statements'

/** Runs `run` on every item, at most `parallel` at a time; the results in item order, failures kept. */
export async function eachLimited<T, R>(
  items: readonly T[],
  parallel: number,
  run: (item: T, index: number) => Promise<R>,
): Promise<({ ok: true; value: R } | { ok: false; error: unknown })[]> {
  const results: ({ ok: true; value: R } | { ok: false; error: unknown })[] = new Array(items.length)
  let next = 0
  const lane = async () => {
    while (next < items.length) {
      const index = next++
      try {
        results[index] = { ok: true, value: await run(items[index], index) }
      } catch (error) {
        results[index] = { ok: false, error }
      }
    }
  }
  await Promise.all(Array.from({ length: Math.max(1, Math.min(parallel, items.length)) }, lane))
  return results
}

const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e))

/**
 * The whole text formatted through its groups ([start, end) offsets covering it in order):
 * each group formatted by `format`, at most `parallel` at a time, and the results joined.
 * When a group fails, the failure is the one formatting the whole text reports: the first
 * group whose text cannot be read into tokens (the formatter reads the whole text before
 * it parses), else the first group that does not parse, formatted again in its place in
 * the text so the failure names the same position. A failure that is no formatter failure
 * (a stopped worker) is passed on as it is.
 */
export async function formatGrouped(
  text: string,
  groups: readonly [number, number][],
  parallel: number,
  format: (source: string) => Promise<string>,
  isFormatterFailure: (error: unknown) => boolean = () => true,
): Promise<string> {
  const results = await eachLimited(groups, parallel, ([start, end]) => format(text.slice(start, end)))
  const failed = results.map((r, i) => ({ r, i })).filter(({ r }) => !r.ok) as { r: { ok: false; error: unknown }; i: number }[]
  if (failed.length === 0) return joinFormatted(results.map((r) => (r as { value: string }).value))
  const other = failed.find(({ r }) => !isFormatterFailure(r.error))
  if (other) throw other.r.error
  const first = failed.find(({ r }) => isTokenError(messageOf(r.error))) ?? failed[0]
  const [start, end] = groups[first.i]
  await format(inPlace(text, start, end))
  // Formatting it in place unexpectedly succeeded: report the group's own failure.
  throw first.r.error
}
