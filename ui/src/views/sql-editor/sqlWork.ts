// Beautify and compression of the SQL editor: at once on the page for short texts, in a
// worker for long ones (the formatter takes about a second per 100 KB), so a large
// statement does not freeze the page.
import { jobWorker } from '@/workers/jobWorker'
import { runSqlJob, type SqlJob } from './sql'

/** From this length on, the work goes to the worker. */
export const SQL_WORKER_THRESHOLD = 16 * 1024

export const sqlWork = jobWorker<SqlJob, string>({
  create: () => new Worker(new URL('./sql.worker.ts', import.meta.url), { type: 'module' }),
  inline: runSqlJob,
  threshold: SQL_WORKER_THRESHOLD,
})
