// Runs CPU-heavy page work (a huge number, a cron search that takes seconds) off the
// page's thread, keeping the view in step with the latest request: a new request stops
// the work still running for an older one (the worker is terminated and replaced), so
// the page neither freezes nor shows a stale answer. Where no worker can be started the
// work runs in the page instead.

/** What the runner needs of a worker. */
export interface WorkerLike {
  postMessage(message: unknown): void
  terminate(): void
  onmessage: ((event: MessageEvent) => void) | null
  onerror: ((event: ErrorEvent) => void) | null
}

export interface LatestWorkerOptions<Req, Res> {
  /** Starts a worker that answers each request message with one result message. */
  create: () => WorkerLike
  /** The same work in the page, for when no worker can run. */
  inline: (request: Req) => Res
  /** Receives the answer to the latest request. */
  onResult: (result: Res, request: Req) => void
  /** Told whether work is running. */
  onBusy?: (busy: boolean) => void
}

export class LatestWorker<Req, Res> {
  private worker?: WorkerLike
  private running?: Req
  private usable = true
  private releaseWhenDone = false

  constructor(private readonly options: LatestWorkerOptions<Req, Res>) {}

  run(request: Req): void {
    if (this.running !== undefined) this.stopWorker()
    const worker = this.usable ? this.start() : undefined
    if (!worker) {
      this.options.onResult(this.options.inline(request), request)
      return
    }
    this.running = request
    this.options.onBusy?.(true)
    worker.onmessage = (event) => {
      if (this.worker !== worker) return
      this.running = undefined
      if (this.releaseWhenDone) this.stopWorker()
      this.options.onBusy?.(false)
      this.options.onResult(event.data as Res, request)
    }
    worker.onerror = () => {
      // The worker could not load or failed: do this request, and all later ones, here.
      if (this.worker !== worker) return
      this.usable = false
      this.stopWorker()
      this.options.onBusy?.(false)
      this.options.onResult(this.options.inline(request), request)
    }
    worker.postMessage(request)
  }

  /**
   * Ends the worker once it has no work (a page that is left gives its worker back; the
   * answer to work still running arrives first). The next request starts a new one.
   */
  release(): void {
    if (this.running === undefined) this.stopWorker()
    else this.releaseWhenDone = true
  }

  /** Stops any running work and drops its answer. */
  dispose(): void {
    this.stopWorker()
    this.options.onBusy?.(false)
  }

  private start(): WorkerLike | undefined {
    if (this.worker) return this.worker
    try {
      this.worker = this.options.create()
    } catch {
      this.usable = false
    }
    return this.worker
  }

  private stopWorker() {
    this.releaseWhenDone = false
    this.worker?.terminate()
    this.worker = undefined
    this.running = undefined
  }
}
