// Analytics from the pages: events and the profile are handed to the back end without
// waiting. Sending never throws and never rejects, so no page breaks over analytics.
import type { App } from 'vue'
import { Trace } from '@/bridge/trace'

/** Sends an event; the promise settles when the back end has handled it and never rejects. */
export function trace(event: string, properties?: Record<string, unknown>): Promise<void> {
  try {
    return Trace.TraceEvent(properties ? { event, properties } : { event }).catch(() => undefined)
  } catch {
    return Promise.resolve()
  }
}

/** Sends the machine profile; never rejects. */
export function traceProfile(): Promise<void> {
  try {
    return Trace.Profile().catch(() => undefined)
  } catch {
    return Promise.resolve()
  }
}

/** The properties of a "crash" event for something thrown. */
export function crashProperties(error: unknown): Record<string, unknown> {
  if (error instanceof Error) return { error: error.message, stack: error.stack ?? '' }
  return { error: typeof error === 'object' && error !== null ? safeJson(error) : error }
}

function safeJson(value: object): unknown {
  try {
    return JSON.parse(JSON.stringify(value)) as unknown
  } catch {
    return String(value)
  }
}

function report(error: unknown) {
  console.error(error)
  void trace('crash', crashProperties(error))
}

/**
 * Reports errors that no page handles (component errors, script errors of the document
 * and unhandled promise rejections) as "crash" events; they count as handled.
 */
export function installErrorReport(app: App) {
  app.config.errorHandler = (error) => report(error)
  window.addEventListener('error', (event) => {
    event.preventDefault()
    report(event.error ?? event.message)
  })
  window.addEventListener('unhandledrejection', (event) => {
    event.preventDefault()
    report(event.reason)
  })
}
