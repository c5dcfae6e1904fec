// A worker that answers jobs one message each, for page work that can take long on large
// input (text reshaping, SQL formatting): small input is handled at once on the page
// itself, large input in the worker, so the page stays usable. Work that may not finish
// is stopped after a time limit by ending the worker.

/** A job's failure, as the worker reports it. */
export class JobError extends Error {}

export class JobTimeout extends Error {
  constructor() {
    super('timeout')
  }
}

/** What a worker posts back for the job with the same id. */
export type JobMessage<Reply> = { id: number; reply: Reply } | { id: number; error: string }

/** Serves jobs inside a worker: each message's job is run and answered, failures by their text. */
export function serveJobs<Job, Reply>(run: (job: Job) => Reply): void {
  self.onmessage = (event: MessageEvent<{ id: number; job: Job }>) => {
    const { id, job } = event.data
    let message: JobMessage<Reply>
    try {
      message = { id, reply: run(job) }
    } catch (e) {
      message = { id, error: e instanceof Error ? e.message : String(e) }
    }
    self.postMessage(message)
  }
}

export interface JobWorker<Job, Reply> {
  /** Runs a job in the worker; rejects with JobTimeout after timeoutMs (the worker is ended then). */
  inWorker(job: Job, timeoutMs?: number): Promise<Reply>
  /** Runs a job here when its text is short, in the worker when it is long. */
  run(job: Job): Promise<Reply>
  /** Ends the worker (jobs still waiting fail); the next job starts a new one. */
  stop(): void
  /** Ends the worker when no job runs or waits (the next job starts a new one). */
  release(): void
}

export function jobWorker<Job extends { text: string }, Reply>(options: {
  create: () => Worker
  inline: (job: Job) => Reply
  /** From this text length on, jobs go to the worker. */
  threshold: number
}): JobWorker<Job, Reply> {
  let worker: Worker | undefined
  let nextId = 0
  const pending = new Map<number, { resolve: (r: Reply) => void; reject: (e: unknown) => void }>()

  const failAll = (error: () => unknown) => {
    for (const call of pending.values()) call.reject(error())
    pending.clear()
  }
  const stop = () => {
    worker?.terminate()
    worker = undefined
  }
  const start = () => {
    const w = options.create()
    w.onmessage = (event: MessageEvent<JobMessage<Reply>>) => {
      const call = pending.get(event.data.id)
      pending.delete(event.data.id)
      if ('error' in event.data) call?.reject(new JobError(event.data.error))
      else call?.resolve(event.data.reply)
    }
    // A worker that cannot start or fails (out of memory) fails every waiting job, so no
    // page waits for ever; the next job starts a new one.
    w.onerror = (event) => {
      event.preventDefault()
      failAll(() => new Error(event.message || 'worker failed'))
      if (worker === w) stop()
    }
    return w
  }

  function inWorker(job: Job, timeoutMs = 0): Promise<Reply> {
    worker ??= start()
    const w = worker
    const id = ++nextId
    return new Promise<Reply>((resolve, reject) => {
      let timer: ReturnType<typeof setTimeout> | undefined
      if (timeoutMs > 0) {
        timer = setTimeout(() => {
          pending.delete(id)
          // Ending the worker is the only way to stop running work; jobs queued behind it
          // are ended too and report the same.
          failAll(() => new JobTimeout())
          if (worker === w) stop()
          reject(new JobTimeout())
        }, timeoutMs)
      }
      pending.set(id, {
        resolve: (r) => {
          clearTimeout(timer)
          resolve(r)
        },
        reject: (e) => {
          clearTimeout(timer)
          reject(e)
        },
      })
      w.postMessage({ id, job })
    })
  }

  return {
    inWorker,
    stop() {
      failAll(() => new Error('worker stopped'))
      stop()
    },
    async run(job) {
      return job.text.length < options.threshold ? options.inline(job) : inWorker(job)
    },
    release() {
      if (pending.size === 0) stop()
    },
  }
}
