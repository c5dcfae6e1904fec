// Converts large texts off the page's thread, so the window stays responsive.
import { encodeText, decodeText, type Action } from './base64Text'

export interface WorkerRequest {
  id: number
  action: Action
  input: string
  stripPrefix: boolean
}
export type WorkerReply = { id: number; output: string } | { id: number; failed: true }

// The worker's global scope; typed loosely since the pages compile against the DOM library.
const scope = self as unknown as { onmessage: unknown; postMessage(message: WorkerReply): void }

scope.onmessage = (event: MessageEvent<WorkerRequest>) => {
  const { id, action, input, stripPrefix } = event.data
  let reply: WorkerReply
  try {
    reply = { id, output: action === 'encode' ? encodeText(input) : decodeText(input, stripPrefix) }
  } catch {
    reply = { id, failed: true }
  }
  scope.postMessage(reply)
}
