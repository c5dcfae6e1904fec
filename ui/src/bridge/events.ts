// Back-end events by name: "notify", "checkUpdate", "openSetting".
import { call, isDesktop, onEvent } from './transport'
import { answerClipboard, type ClipboardRequest } from './browserClipboard'

type Handler = (...args: unknown[]) => void
const handlers = new Map<string, Handler[]>()

interface DialogRequest {
  id: number
  kind: 'directory' | 'open' | 'save' | 'message'
  title: string
  defaultDirectory: string
  defaultFilename: string
}

// Without a desktop window the back end asks the page for a path instead of showing a
// native dialog; an empty or cancelled prompt counts as a cancelled dialog.
function answerDialog(request: DialogRequest) {
  let path = ''
  if (request.kind === 'message') {
    window.alert(`${request.title}\n\n${request.defaultFilename}`)
  } else {
    const label = { directory: 'Folder', open: 'File', save: 'Save as' }[request.kind]
    const answer = window.prompt(`${request.title || label} — ${label} path:`, request.defaultDirectory || request.defaultFilename)
    path = answer ?? ''
  }
  void call('runtime', 'Dialog', 'Answer', [request.id, path, ''])
}

onEvent((name, args) => {
  if (name === '_dialog' && !isDesktop()) {
    answerDialog(args[0] as DialogRequest)
    return
  }
  if (name === '_clipboard' && !isDesktop()) {
    void answerClipboard(args[0] as ClipboardRequest)
    return
  }
  for (const handler of handlers.get(name) ?? []) {
    try {
      handler(...args)
    } catch (e) {
      console.error(`event ${name}:`, e)
    }
  }
})

/** Subscribes a handler to an event name; it runs for every emission. */
export function EventsOn(name: string, handler: Handler): () => void {
  const list = handlers.get(name) ?? []
  list.push(handler)
  handlers.set(name, list)
  return () => {
    const current = handlers.get(name) ?? []
    handlers.set(
      name,
      current.filter((h) => h !== handler),
    )
  }
}

/** Removes every handler of the name. */
export function EventsOff(name: string): void {
  handlers.delete(name)
}

/** Tells the back end that the page's handlers are in place (document ready). */
export function EventsReady(): Promise<void> {
  return call('runtime', 'Events', 'Ready')
}
