// The one place that knows how page scripts reach the back end: through the WebKit
// message handler inside the desktop window, or over HTTP on the loopback interface
// when the pages run in a browser. Every other module goes through call() and onEvent().
import { encodeEnvelope, readReply } from './body'

export type EventHandler = (name: string, args: unknown[]) => void

interface Reply {
  id: number
  result?: unknown
  error?: string
}

interface WebKitHandler {
  postMessage(message: string): void
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { quorvane?: WebKitHandler } }
    __quorvane?: { reply(reply: Reply): void; emit(name: string, args: unknown[]): void }
  }
}

let nextId = 0
const pending = new Map<number, { resolve(v: unknown): void; reject(e: Error): void }>()
const eventHandlers: EventHandler[] = []

function settle(reply: Reply) {
  const waiter = pending.get(reply.id)
  if (!waiter) return
  pending.delete(reply.id)
  if (reply.error !== undefined) waiter.reject(new Error(reply.error))
  else waiter.resolve(reply.result ?? null)
}

function dispatch(name: string, args: unknown[]) {
  for (const handler of eventHandlers) handler(name, Array.isArray(args) ? args : [])
}

function webkitHandler(): WebKitHandler | undefined {
  return typeof window !== 'undefined' ? window.webkit?.messageHandlers?.quorvane : undefined
}

/** True inside the desktop window, false when the pages run in a browser. */
export function isDesktop(): boolean {
  return webkitHandler() !== undefined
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

function connect() {
  if (typeof window === 'undefined') return
  window.__quorvane = { reply: settle, emit: dispatch }
  if (isDesktop() || eventSource || typeof EventSource === 'undefined') return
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

/** Calls a bound method; rejects only when the back end cannot make the call. */
export function call<T = unknown>(pkg: string, type: string, method: string, args: unknown[] = []): Promise<T> {
  connect()
  const id = ++nextId
  const envelope = { id, pkg, type, method, args }
  const handler = webkitHandler()
  if (handler) {
    return new Promise<T>((resolve, reject) => {
      pending.set(id, { resolve: resolve as (v: unknown) => void, reject })
      handler.postMessage(JSON.stringify(envelope))
    })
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
      const reply = (await readReply(response)) as Reply
      if (reply.error !== undefined) throw new Error(reply.error)
      return (reply.result ?? null) as T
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
