import { describe, expect, it } from 'vitest'
import { LatestWorker, type WorkerLike } from './latestWorker'

class FakeWorker implements WorkerLike {
  onmessage: ((event: MessageEvent) => void) | null = null
  onerror: ((event: Event) => void) | null = null
  posted: unknown[] = []
  terminated = false
  postMessage(message: unknown) {
    this.posted.push(message)
  }
  terminate() {
    this.terminated = true
  }
  answer(data: unknown) {
    this.onmessage?.({ data } as MessageEvent)
  }
  fail() {
    this.onerror?.(new Event('error') as ErrorEvent)
  }
}

function setup(create?: () => WorkerLike) {
  const workers: FakeWorker[] = []
  const results: [string, number][] = []
  const busy: boolean[] = []
  const runner = new LatestWorker<number, string>({
    create:
      create ??
      (() => {
        const w = new FakeWorker()
        workers.push(w)
        return w
      }),
    inline: (n) => `inline ${n}`,
    onResult: (result, request) => results.push([result, request]),
    onBusy: (b) => busy.push(b),
  })
  return { workers, results, busy, runner }
}

describe('latest worker', () => {
  it('reuses an idle worker and delivers answers', () => {
    const { workers, results, busy, runner } = setup()
    runner.run(1)
    workers[0].answer('one')
    runner.run(2)
    workers[0].answer('two')
    expect(workers).toHaveLength(1)
    expect(results).toEqual([
      ['one', 1],
      ['two', 2],
    ])
    expect(busy).toEqual([true, false, true, false])
  })

  it('release ends an idle worker at once and a busy one after its answer; the next request starts another', () => {
    const { workers, results, runner } = setup()
    runner.run(1)
    workers[0].answer('one')
    runner.release()
    expect(workers[0].terminated).toBe(true)

    runner.run(2)
    runner.release()
    expect(workers[1].terminated).toBe(false)
    workers[1].answer('two')
    expect(workers[1].terminated).toBe(true)
    runner.run(3)
    workers[2].answer('three')
    expect(workers[2].terminated).toBe(false)
    expect(results.map(([r]) => r)).toEqual(['one', 'two', 'three'])
  })

  it('terminates work for an older request and never shows its answer', () => {
    const { workers, results, runner } = setup()
    runner.run(1)
    runner.run(2)
    expect(workers[0].terminated).toBe(true)
    workers[0].answer('stale')
    workers[1].answer('fresh')
    expect(results).toEqual([['fresh', 2]])
    expect(workers[1].posted).toEqual([2])
  })

  it('falls back to the page when the worker fails or cannot start', () => {
    const failing = setup()
    failing.runner.run(1)
    failing.workers[0].fail()
    failing.runner.run(2)
    expect(failing.results).toEqual([
      ['inline 1', 1],
      ['inline 2', 2],
    ])
    expect(failing.workers).toHaveLength(1)

    const refused = setup(() => {
      throw new Error('refused by the content policy')
    })
    refused.runner.run(3)
    expect(refused.results).toEqual([['inline 3', 3]])
  })

  it('drops the answer of work stopped on dispose', () => {
    const { workers, results, runner } = setup()
    runner.run(1)
    runner.dispose()
    workers[0].answer('late')
    expect(results).toEqual([])
    expect(workers[0].terminated).toBe(true)
  })
})
