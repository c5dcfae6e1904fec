// The back end's events to the main window: "notify" opens a page (a launcher's
// request), "checkUpdate" runs the update check, "openSetting" opens the settings.
import { nextTick } from 'vue'
import type { Router } from 'vue-router'
import { EventsOff, EventsOn } from '@/bridge/events'
import { WindowShow } from '@/bridge/runtime'
import { openSetting } from '@/views/setting/open'

/** A member of an event argument given as JSON text (or as an object); undefined when unreadable. */
function memberOf(argument: unknown, name: string): unknown {
  let value = argument
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value) as unknown
    } catch {
      return undefined
    }
  }
  return typeof value === 'object' && value !== null ? (value as Record<string, unknown>)[name] : undefined
}

/** The page a "notify" argument asks for: the "page" member of its JSON text. */
export function notifyPage(argument: unknown): string | undefined {
  const page = memberOf(argument, 'page')
  return typeof page === 'string' && page !== '' ? page : undefined
}

/** The silence member of a "checkUpdate" event argument; absent or unreadable means not silent. */
export function silenceOf(argument: unknown): boolean {
  return memberOf(argument, 'silence') === true
}

/**
 * Opens the named page with the clipboard flag, then shows the window and brings it
 * forward. A name that no route has changes nothing.
 */
export async function openNotifiedPage(router: Router, page: string): Promise<boolean> {
  await router.isReady()
  if (!router.hasRoute(page)) return false
  try {
    await router.push({ name: page, query: { clipboard: 'true' } })
  } catch {
    return false
  }
  await nextTick()
  await WindowShow().catch(() => undefined)
  return true
}

function subscribe(name: string, handler: (...args: unknown[]) => void) {
  EventsOff(name)
  EventsOn(name, handler)
}

export function subscribeBackendEvents(router: Router) {
  subscribe('notify', (argument) => {
    const page = notifyPage(argument)
    if (page) void openNotifiedPage(router, page)
  })
  subscribe('checkUpdate', (argument) => {
    void import('@/update').then(({ checkUpdate }) => checkUpdate(silenceOf(argument)))
  })
  // The shell sends no argument; a tab name, when one is given, opens that tab.
  subscribe('openSetting', (tab) => openSetting(typeof tab === 'string' ? tab : undefined))
}
