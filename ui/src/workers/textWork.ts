// Text work of the editor pages that can take long on large input runs in a worker, so
// the page stays usable; small input is handled at once on the page itself. Work that may
// not finish (a regular expression with catastrophic backtracking) is stopped after a
// time limit by ending the worker.
import type { TextJob, TextReply } from './textJobs'
import { runJob } from './textJobs'

/** From this length on, text work goes to the worker. */
export const WORKER_THRESHOLD = 256 * 1024

export class TextWorkTimeout extends Error {
  constructor() {
    super('timeout')
  }
}

let worker: Worker | undefined
let nextId = 0
const pending = new Map<number, { resolve: (r: TextReply) => void; reject: (e: unknown) => void }>()

function start(): Worker {
  const w = new Worker(new URL('./text.worker.ts', import.meta.url), { type: 'module' })
  w.onmessage = (event: MessageEvent<{ id: number; reply: TextReply }>) => {
    const call = pending.get(event.data.id)
    pending.delete(event.data.id)
    call?.resolve(event.data.reply)
  }
  w.onerror = (event) => {
    for (const call of pending.values()) call.reject(new Error(event.message || 'worker failed'))
    pending.clear()
    stop()
  }
  return w
}

function stop() {
  worker?.terminate()
  worker = undefined
}

/** Runs a job in the worker; rejects with TextWorkTimeout after timeoutMs (the worker is ended then). */
export function inWorker(job: TextJob, timeoutMs = 0): Promise<TextReply> {
  worker ??= start()
  const w = worker
  const id = ++nextId
  return new Promise<TextReply>((resolve, reject) => {
    let timer: ReturnType<typeof setTimeout> | undefined
    if (timeoutMs > 0) {
      timer = setTimeout(() => {
        pending.delete(id)
        // Ending the worker is the only way to stop a running match; calls queued behind
        // it are ended too and report the same.
        for (const call of pending.values()) call.reject(new TextWorkTimeout())
        pending.clear()
        if (worker === w) stop()
        reject(new TextWorkTimeout())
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

/** Runs a job here when its text is small, in the worker when it is large. */
export function runTextJob(job: TextJob): Promise<TextReply> {
  if (job.text.length < WORKER_THRESHOLD) return Promise.resolve(runJob(job))
  return inWorker(job)
}
