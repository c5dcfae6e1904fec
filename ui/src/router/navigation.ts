// Route change notification: every navigation announces its target before it completes.
import type { RouteLocationNormalized } from 'vue-router'

type Listener = (to: RouteLocationNormalized) => void

const listeners = new Set<Listener>()
let latest: RouteLocationNormalized | undefined

export function announceRoute(to: RouteLocationNormalized) {
  latest = to
  for (const listener of listeners) {
    try {
      listener(to)
    } catch (e) {
      console.error('route listener:', e)
    }
  }
}

/** Registers a listener; with `immediate` it is told the latest route at once. Returns the removal. */
export function listenRouteChange(listener: Listener, immediate = false): () => void {
  listeners.add(listener)
  if (immediate && latest) listener(latest)
  return () => listeners.delete(listener)
}
