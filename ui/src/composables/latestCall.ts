// Keeps a view in step with the latest request when each request is answered by a slow,
// asynchronous call (usually a bridge call): one call is in flight at a time, requests
// made meanwhile collapse into the newest one, and a reply is delivered only when no newer
// request was made since its call started. A slow reply for an old input can therefore
// never overwrite the result of a newer one, and typing into a huge text does not pile up
// calls in the back end.

export interface LatestCallOptions<Req, Res> {
  /** Answers one request. A rejection is delivered to `onError`. */
  call: (request: Req) => Promise<Res>
  /** Receives the reply to the latest request. */
  onResult: (result: Res, request: Req) => void
  /** Receives the failure of the latest request's call. */
  onError: (error: unknown, request: Req) => void
  /** Told whether a call is running. */
  onBusy?: (running: boolean) => void
}

export class LatestCall<Req, Res> {
  private latest = 0
  private pending: { seq: number; request: Req } | undefined
  private delayed: { timer: ReturnType<typeof setTimeout>; seq: number; request: Req } | undefined
  private inFlight = false
  private idleWaiters: (() => void)[] = []

  constructor(private readonly options: LatestCallOptions<Req, Res>) {}

  /**
   * Asks for a run. With a delay, the run waits that long and is replaced by any newer
   * request made meanwhile (a pause in typing).
   */
  run(request: Req, delayMs = 0): void {
    const seq = ++this.latest
    this.cancelDelayed()
    if (delayMs > 0) {
      const timer = setTimeout(() => this.flush(), delayMs)
      this.delayed = { timer, seq, request }
      return
    }
    this.pending = { seq, request }
    if (!this.inFlight) void this.drain()
  }

  /** Starts a delayed run now. */
  flush(): void {
    const delayed = this.delayed
    if (!delayed) return
    this.cancelDelayed()
    this.pending = { seq: delayed.seq, request: delayed.request }
    if (!this.inFlight) void this.drain()
  }

  /**
   * Drops whatever waits and ignores the reply of the call in flight: the caller has
   * settled the result itself (an empty input clears the output without a call).
   */
  cancel(): void {
    this.latest++
    this.cancelDelayed()
    this.pending = undefined
    this.settleIfIdle()
  }

  /** Resolves once no run is waiting or running. */
  idle(): Promise<void> {
    if (this.isIdle()) return Promise.resolve()
    return new Promise((resolve) => this.idleWaiters.push(resolve))
  }

  /** True while a call runs or a run waits. */
  get busy(): boolean {
    return !this.isIdle()
  }

  private cancelDelayed() {
    if (this.delayed) clearTimeout(this.delayed.timer)
    this.delayed = undefined
  }

  private async drain(): Promise<void> {
    this.inFlight = true
    this.options.onBusy?.(true)
    while (this.pending) {
      const { seq, request } = this.pending
      this.pending = undefined
      let outcome: { ok: true; result: Res } | { ok: false; error: unknown }
      try {
        outcome = { ok: true, result: await this.options.call(request) }
      } catch (error) {
        outcome = { ok: false, error }
      }
      if (seq !== this.latest) continue
      try {
        if (outcome.ok) this.options.onResult(outcome.result, request)
        else this.options.onError(outcome.error, request)
      } catch (error) {
        // A failing receiver must not wedge the runner; report it like any unhandled error.
        setTimeout(() => {
          throw error
        })
      }
    }
    this.inFlight = false
    this.options.onBusy?.(false)
    this.settleIfIdle()
  }

  private isIdle() {
    return !this.inFlight && !this.pending && !this.delayed
  }

  private settleIfIdle() {
    if (!this.isIdle()) return
    const waiters = this.idleWaiters
    this.idleWaiters = []
    for (const resolve of waiters) resolve()
  }
}
