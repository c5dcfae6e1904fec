// The bodies of a bridge call made over HTTP. A call that carries a large text (a pasted
// document for a tool) is encoded a slice at a time, each slice in its own task, so the
// page never stops for the whole text at once: JSON-escaping a 2 MB text and handing it
// to a Blob takes the main thread about a tenth of a second in Chromium, far longer under
// load. The slices become one Blob that refers to the parts without copying them again.
// A large reply is read and decoded as it arrives, then parsed in a task of its own,
// rather than all at once when the last byte is in.

/** Texts up to this many characters are encoded in one go; longer ones slice by slice. */
export const SLICE_CHARS = 256 * 1024

export interface Envelope {
  id: number
  pkg: string
  type: string
  method: string
  args: unknown[]
}

const JSON_TYPE = { type: 'application/json' }

/** Resolves in a later task, after whatever input and rendering waits (no timer clamping). */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel()
    channel.port1.onmessage = () => {
      channel.port1.close()
      resolve()
    }
    channel.port2.postMessage(null)
  })
}

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff

/** The envelope as JSON text, exactly as `JSON.stringify` writes it, in a Blob. */
export async function encodeEnvelope(envelope: Envelope, yieldTask: () => Promise<void> = nextTask): Promise<Blob> {
  const { args, ...head } = envelope
  if (!args.some((arg) => typeof arg === 'string' && arg.length > SLICE_CHARS)) {
    return new Blob([JSON.stringify(envelope)], JSON_TYPE)
  }
  const parts: BlobPart[] = [`${JSON.stringify(head).slice(0, -1)},"args":[`]
  for (const [i, arg] of args.entries()) {
    if (i > 0) parts.push(',')
    if (typeof arg !== 'string' || arg.length <= SLICE_CHARS) {
      // What JSON.stringify writes for an array element it cannot represent.
      parts.push(JSON.stringify(arg) ?? 'null')
      continue
    }
    parts.push('"')
    for (let at = 0; at < arg.length;) {
      await yieldTask()
      let end = Math.min(arg.length, at + SLICE_CHARS)
      // A surrogate pair stays in one slice: split, each half would be escaped alone.
      if (end < arg.length && isHighSurrogate(arg.charCodeAt(end - 1))) end--
      parts.push(new Blob([JSON.stringify(arg.slice(at, end)).slice(1, -1)]))
      at = end
    }
    parts.push('"')
  }
  parts.push(']}')
  return new Blob(parts, JSON_TYPE)
}

/** Replies longer than this (in bytes) are read piece by piece. */
export const LARGE_REPLY_BYTES = 1 << 20

/** The parsed JSON of a reply. */
export async function readReply(response: Response, yieldTask: () => Promise<void> = nextTask): Promise<unknown> {
  const length = Number(response.headers.get('Content-Length'))
  if (!response.body || !(length > LARGE_REPLY_BYTES) || typeof TextDecoderStream === 'undefined') return response.json()
  const reader = response.body.pipeThrough(new TextDecoderStream()).getReader()
  const parts: string[] = []
  for (;;) {
    const { done, value } = await reader.read()
    if (done) break
    parts.push(value)
  }
  await yieldTask()
  const reply: unknown = JSON.parse(parts.join(''))
  // Whoever receives the reply starts in a task of their own.
  await yieldTask()
  return reply
}
