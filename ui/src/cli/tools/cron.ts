// quorvane cron EXPR [--count N]: the next run times of the cron page, one per line.
import { RUN_COUNT, nextRuns } from '@/views/cron-executor/cron'
import { InputError, UsageError } from '../args'
import type { Runner } from '../frame'

/** More runs than anyone lists; the bound keeps a typo from running for minutes. */
const MAX_COUNT = 100_000

export const run: Runner = ({ args, options }) => {
  const count = options.count === undefined ? RUN_COUNT : Number(options.count)
  if (!Number.isInteger(count) || count < 1 || count > MAX_COUNT) {
    throw new UsageError('cli.error.count', { value: String(options.count), max: String(MAX_COUNT) })
  }
  const { lines, error } = nextRuns(args[0], new Date(), count)
  if (error !== undefined) throw new InputError(error)
  return lines!.join('\n')
}
