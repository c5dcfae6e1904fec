import { describe, expect, it } from 'vitest'
import { JobError, JobTimeout, jobWorker } from './jobWorker'

type Job = { text: string; fail?: boolean; hang?: boolean }

/** A stand-in for a worker that answers like serveJobs does, on a later turn. */
class FakeWorker {
  terminated = false
  onmessage: ((e: MessageEvent) => void) | null = null
  onerror: ((e: ErrorEvent) => void) | null = null
  postMessage({ id, job }: { id: number; job: Job }) {
    if (job.hang) return
    setTimeout(() => {
      if (this.terminated) return
      const data = job.fail ? { id, error: 'bad input' } : { id, reply: `worker:${job.text}` }
      this.onmessage?.({ data } as MessageEvent)
    })
  }
  crash() {
    this.onerror?.({ message: 'out of memory', preventDefault() {} } as ErrorEvent)
  }
  terminate() {
    this.terminated = true
  }
}

function setup() {
  const workers: FakeWorker[] = []
  const jobs = jobWorker<Job, string>({
    create: () => {
      const w = new FakeWorker()
      workers.push(w)
      return w as unknown as Worker
    },
    inline: (job) => {
      if (job.fail) throw new Error('bad input here')
      return `page:${job.text}`
    },
    threshold: 4,
  })
  return { jobs, workers }
}

describe('jobWorker', () => {
  it('runs short texts on the page and long ones in the worker, failures as rejections', async () => {
    const { jobs, workers } = setup()
    await expect(jobs.run({ text: 'abc' })).resolves.toBe('page:abc')
    expect(workers).toHaveLength(0)
    await expect(jobs.run({ text: 'abc', fail: true })).rejects.toThrow('bad input here')
    await expect(jobs.run({ text: 'abcd' })).resolves.toBe('worker:abcd')
    await expect(jobs.run({ text: 'abcdef', fail: true })).rejects.toThrow(JobError)
    expect(workers).toHaveLength(1)
  })

  it('fails every waiting job when the worker fails, then starts a new one', async () => {
    const { jobs, workers } = setup()
    const a = jobs.inWorker({ text: 'a', hang: true })
    const b = jobs.inWorker({ text: 'b', hang: true })
    workers[0].crash()
    await expect(a).rejects.toThrow('out of memory')
    await expect(b).rejects.toThrow('out of memory')
    expect(workers[0].terminated).toBe(true)
    await expect(jobs.inWorker({ text: 'c' })).resolves.toBe('worker:c')
    expect(workers).toHaveLength(2)
  })

  it('ends a job that runs too long with the worker, and the jobs queued behind it', async () => {
    const { jobs, workers } = setup()
    const slow = jobs.inWorker({ text: 'x', hang: true }, 10)
    const queued = jobs.inWorker({ text: 'y', hang: true })
    await expect(slow).rejects.toThrow(JobTimeout)
    await expect(queued).rejects.toThrow(JobTimeout)
    expect(workers[0].terminated).toBe(true)
    await expect(jobs.inWorker({ text: 'z' })).resolves.toBe('worker:z')
  })

  it('gives an idle worker back on release, never one with a job under way', async () => {
    const { jobs, workers } = setup()
    const slow = jobs.inWorker({ text: 'x', hang: true })
    jobs.release()
    expect(workers[0].terminated).toBe(false)
    jobs.stop()
    await expect(slow).rejects.toThrow('worker stopped')
    await expect(jobs.inWorker({ text: 'y' })).resolves.toBe('worker:y')
    jobs.release()
    expect(workers[1].terminated).toBe(true)
  })
})
