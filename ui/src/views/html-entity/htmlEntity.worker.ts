// Encodes and decodes large texts off the page's thread.
import { serveJobs } from '@/workers/jobWorker'
import { convert, type EncodeScope, type Mode } from './htmlEntity'

export interface EntityJob {
  mode: Mode
  scope: EncodeScope
  text: string
}

serveJobs<EntityJob, string>((job) => convert(job.mode, job.text, job.scope))
