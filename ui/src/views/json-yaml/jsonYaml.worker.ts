// Converts large documents off the page's thread.
import { serveJobs } from '@/workers/jobWorker'
import { convert, type Conversion, type Direction, type Indent } from './jsonYaml'

export interface YamlJob {
  direction: Direction
  indent: Indent
  text: string
}

serveJobs<YamlJob, Conversion>((job) => convert(job.direction, job.text, job.indent))
