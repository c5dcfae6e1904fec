// The one place that knows how page scripts reach the back end: a call is a POST to
// /_bridge/call, answered by the desktop window's own scheme or, when the pages run in a
// browser, over HTTP on the loopback interface (with the run's token). Events come from
// the window through requests to /_bridge/events, each answered with the events queued
// since the last, or over an event stream in a browser. Every other module goes through
// call() and onEvent().
import { encodeEnvelope, readReply } from './body'

export type EventHandler = (name: string, args: unknown[]) => void

interface Reply {
  id: number
  result?: unknown
  error?: string
}

declare global {
  interface Window {
    __quorvane?: { emit(name: string, args: unknown[]): void }
  }
}

let nextId = 0
const eventHandlers: EventHandler[] = []

function dispatch(name: string, args: unknown[]) {
  for (const handler of eventHandlers) handler(name, Array.isArray(args) ? args : [])
}

/** True inside the desktop window, false when the pages run in a browser. */
export function isDesktop(): boolean {
  return typeof window !== 'undefined' && window.location.protocol === 'quorvane:'
}

function bridgeToken(): string {
  const fromUrl = new URLSearchParams(window.location.search).get('token')
  if (fromUrl) {
    sessionStorage.setItem('quorvane.token', fromUrl)
    return fromUrl
  }
  return sessionStorage.getItem('quorvane.token') ?? ''
}

let eventSource: EventSource | undefined
let polling = false

/**
 * A request to the window's own scheme; the reply arrives as one text. The body is a
 * string: WebKitGTK's reader of request bodies crashes on a Blob.
 */
function windowRequest(method: 'GET' | 'POST', url: string, body?: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const xhr = new XMLHttpRequest()
    xhr.open(method, url)
    xhr.onload = () => (xhr.status === 200 ? resolve(xhr.responseText) : reject(new Error(`bridge: ${xhr.status}`)))
    xhr.onerror = () => reject(new Error('bridge: the window did not answer'))
    xhr.send(body ?? null)
  })
}

/** Asks the window for events, one request at a time, for as long as the page lives. */
function pollEvents() {
  if (polling) return
  polling = true
  const again = (delay: number) =>
    setTimeout(() => {
      polling = false
      pollEvents()
    }, delay)
  windowRequest('GET', '/_bridge/events')
    .then((text) => {
      for (const { name, args } of JSON.parse(text) as { name: string; args: unknown[] }[]) dispatch(name, args)
      again(0)
    })
    // The window is closing, or a request failed: ask again a little later.
    .catch(() => again(1000))
}

function connect() {
  if (typeof window === 'undefined') return
  // Tests hand events to the page through this hook, as the back end would.
  window.__quorvane = { emit: dispatch }
  if (isDesktop()) {
    pollEvents()
    return
  }
  if (eventSource || typeof EventSource === 'undefined') return
  eventSource = new EventSource(`/_bridge/events?token=${encodeURIComponent(bridgeToken())}`)
  eventSource.onmessage = (e: MessageEvent<string>) => {
    try {
      const { name, args } = JSON.parse(e.data) as { name: string; args: unknown[] }
      dispatch(name, args)
    } catch {
      // A malformed event is dropped; the stream goes on.
    }
  }
}

function settle<T>(reply: Reply): T {
  if (reply.error !== undefined) throw new Error(reply.error)
  return (reply.result ?? null) as T
}

/** Calls a bound method; rejects only when the back end cannot make the call. */
export function call<T = unknown>(pkg: string, type: string, method: string, args: unknown[] = []): Promise<T> {
  connect()
  const id = ++nextId
  const envelope = { id, pkg, type, method, args }
  if (isDesktop()) {
    // Inside the chain, so that a call that cannot be encoded rejects rather than throws.
    return Promise.resolve()
      .then(() => windowRequest('POST', '/_bridge/call', JSON.stringify(envelope)))
      .then((text) => settle<T>(JSON.parse(text) as Reply))
  }
  // A Blob hands the bytes to the network layer in one piece; a string body of a few
  // megabytes costs the page far longer on the main thread (seen in Chromium). Large texts
  // are encoded slice by slice and large replies read as they arrive (see body.ts).
  return encodeEnvelope(envelope)
    .then((body) =>
      fetch('/_bridge/call', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Bridge-Token': bridgeToken() },
        body,
      }),
    )
    .then(async (response) => {
      if (!response.ok && response.status === 403) throw new Error('bridge: forbidden')
      return settle<T>((await readReply(response)) as Reply)
    })
}

/** Receives every event the back end emits. */
export function onEvent(handler: EventHandler): void {
  connect()
  eventHandlers.push(handler)
}

/** Starts the window move when the primary button goes down on a drag region. */
function installDragRegions() {
  if (typeof document === 'undefined') return
  document.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !isDesktop()) return
    for (let el = e.target as HTMLElement | null; el && el !== document.body; el = el.parentElement) {
      const style = getComputedStyle(el)
      if (style.getPropertyValue('--shell-drag').trim() === 'no-drag') return
      if (style.getPropertyValue('--shell-drag').trim() === 'drag') {
        void call('runtime', 'Window', 'StartDrag')
        return
      }
    }
  })
}

installDragRegions()
