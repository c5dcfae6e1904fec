// The worker that runs the editor pages' text jobs.
import { runJob, type TextJob } from './textJobs'

self.onmessage = (event: MessageEvent<{ id: number; job: TextJob }>) => {
  const { id, job } = event.data
  self.postMessage({ id, reply: runJob(job) })
}
