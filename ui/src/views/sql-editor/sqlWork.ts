// Beautify and compression of the SQL editor: at once on the page for short texts, in a
// worker for long ones (the formatter takes about a second per 100 KB), so a large
// statement does not freeze the page. A long text with many statements is formatted a
// group of statements at a time in several workers at once (see statements.ts), within a
// time limit.
import { JobError, JobTimeout, jobWorker, type JobWorker } from '@/workers/jobWorker'
import { formatGrouped } from './grouped'
import { runSqlJob, type SqlJob, type SqlOptions } from './sql'

/** From this length on, the work goes to the worker. */
export const SQL_WORKER_THRESHOLD = 16 * 1024

/** From this length on, Beautify formats groups of statements in several workers. */
export const GROUPED_FROM = 128 * 1024

/** The length a group of statements is made up to. */
export const GROUP_TARGET = 48 * 1024

/** How long a grouped Beautify may take before it stops. */
export const FORMAT_TIME_LIMIT_MS = 30_000

const createWorker = () => new Worker(new URL('./sql.worker.ts', import.meta.url), { type: 'module' })

type Reply = string | number[]

export const sqlWork = jobWorker<SqlJob, Reply>({ create: createWorker, inline: runSqlJob, threshold: SQL_WORKER_THRESHOLD })

/** How many workers format at once: the processors but one for the page, at most eight. */
export function formatWorkers(): number {
  const cores = typeof navigator !== 'undefined' ? navigator.hardwareConcurrency || 2 : 2
  return Math.max(1, Math.min(8, cores - 1))
}

/** Compression's new text. */
export const compressSql = (text: string, dialect: string) => sqlWork.run({ kind: 'compress', text, dialect }) as Promise<string>

/**
 * Beautify's new text. Rejects with the formatter's text when the SQL cannot be
 * formatted, or with a JobTimeout when a large text takes longer than the time limit
 * (its workers are stopped then).
 */
export async function formatSql(text: string, options: SqlOptions): Promise<string> {
  if (text.length < GROUPED_FROM) return (await sqlWork.run({ kind: 'format', text, options })) as string
  const deadline = Date.now() + FORMAT_TIME_LIMIT_MS
  const left = () => Math.max(1, deadline - Date.now())
  const flat = (await sqlWork.inWorker({ kind: 'groups', text, dialect: options.dialect, target: GROUP_TARGET }, left())) as number[]
  const groups: [number, number][] = []
  for (let i = 0; i < flat.length; i += 2) groups.push([flat[i], flat[i + 1]])
  // The workers of this run: each formats one group at a time; all are ended afterwards,
  // giving their memory back.
  const lanes: JobWorker<SqlJob, Reply>[] = []
  const free: JobWorker<SqlJob, Reply>[] = []
  const take = () =>
    free.pop() ?? (lanes.push(jobWorker<SqlJob, Reply>({ create: createWorker, inline: runSqlJob, threshold: 0 })), lanes[lanes.length - 1])
  try {
    return await formatGrouped(
      text,
      groups,
      formatWorkers(),
      async (source) => {
        if (Date.now() >= deadline) throw new JobTimeout()
        const lane = take()
        try {
          return (await lane.inWorker({ kind: 'format', text: source, options }, left())) as string
        } finally {
          free.push(lane)
        }
      },
      (error) => error instanceof JobError,
    )
  } finally {
    for (const lane of lanes) lane.stop()
  }
}
