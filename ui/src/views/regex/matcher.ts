// Runs matching in a worker: the latest request wins, and a request that runs longer than
// the time limit is stopped by ending the worker.
import type { Match } from './regex'

export const TIME_LIMIT_MS = 2000

export type MatchResult = { matches: Match[] } | { timedOut: true }

export class Matcher {
  private worker: Worker | undefined
  private id = 0
  private running: { id: number; timer: ReturnType<typeof setTimeout>; done: (r: MatchResult | undefined) => void } | undefined

  constructor(
    private readonly newWorker: () => Worker = () => new Worker(new URL('./regex.worker.ts', import.meta.url), { type: 'module' }),
    private readonly limitMs = TIME_LIMIT_MS,
  ) {}

  /** Resolves with the matches, with timedOut, or with undefined when a newer request replaced this one. */
  match(text: string, pattern: string): Promise<MatchResult | undefined> {
    // A request still running is of no use any more: end it rather than wait for it.
    if (this.running) {
      this.finish(undefined)
      this.stop()
    }
    const id = ++this.id
    const worker = (this.worker ??= this.start())
    return new Promise((done) => {
      const timer = setTimeout(() => {
        this.finish({ timedOut: true })
        this.stop()
      }, this.limitMs)
      this.running = { id, timer, done }
      worker.postMessage({ id, text, pattern })
    })
  }

  dispose() {
    this.finish(undefined)
    this.stop()
  }

  /** Ends the worker when no request runs (the next request starts a new one). */
  release() {
    if (!this.running) this.stop()
  }

  private start(): Worker {
    const worker = this.newWorker()
    worker.onmessage = (event: MessageEvent<{ id: number; matches: Match[] }>) => {
      if (this.running?.id === event.data.id) this.finish({ matches: event.data.matches })
    }
    worker.onerror = () => {
      this.finish({ matches: [] })
      this.stop()
    }
    return worker
  }

  private finish(result: MatchResult | undefined) {
    const running = this.running
    if (!running) return
    this.running = undefined
    clearTimeout(running.timer)
    running.done(result)
  }

  private stop() {
    this.worker?.terminate()
    this.worker = undefined
  }
}
