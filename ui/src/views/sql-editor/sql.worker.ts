// The worker that formats and compresses long SQL texts.
import { serveJobs } from '@/workers/jobWorker'
import { runSqlJob } from './sql'

serveJobs(runSqlJob)
