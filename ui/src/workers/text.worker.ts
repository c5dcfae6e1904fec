// The worker that runs the editor pages' text jobs.
import { serveJobs } from './jobWorker'
import { runJob } from './textJobs'

serveJobs(runJob)
