// The editor pages' text jobs (escape passes, JSON compress and re-indent, XML format and
// compress): at once on the page for short texts, in the text worker for long ones.
import { jobWorker } from './jobWorker'
import { runJob, type TextJob, type TextReply } from './textJobs'

/** From this length on, text work goes to the worker. */
export const WORKER_THRESHOLD = 256 * 1024

export const textWork = jobWorker<TextJob, TextReply>({
  create: () => new Worker(new URL('./text.worker.ts', import.meta.url), { type: 'module' }),
  inline: runJob,
  threshold: WORKER_THRESHOLD,
})

/** Runs a job here when its text is small, in the worker when it is large. */
export const runTextJob = (job: TextJob) => textWork.run(job)
