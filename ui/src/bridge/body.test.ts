import { describe, expect, it } from 'vitest'
import { LARGE_REPLY_BYTES, SLICE_CHARS, encodeEnvelope, readReply, type Envelope } from './body'

const envelope = (args: unknown[]): Envelope => ({ id: 7, pkg: 'sym', type: 'Sym', method: 'Encrypt', args })
const noWait = () => Promise.resolve()
const pair = '\u{1F600}'

describe('encodeEnvelope', () => {
  // Whatever the slicing, the body is exactly what JSON.stringify writes for the envelope.
  const big = 'line "one"\\ with\ttabs\n'.repeat(Math.ceil((SLICE_CHARS * 2.5) / 24))
  const cases: [string, unknown[]][] = [
    ['a small call', ['AES', 'text', 16, null, undefined]],
    ['a text of exactly one slice', ['x'.repeat(SLICE_CHARS)]],
    ['a text with quotes, backslashes and control characters', ['AES', big, 16]],
    ['a surrogate pair across a slice boundary', ['a'.repeat(SLICE_CHARS - 1) + pair + 'b'.repeat(SLICE_CHARS)]],
    ['a lone surrogate at a slice boundary', ['a'.repeat(SLICE_CHARS - 1) + '\ud800' + 'b'.repeat(10)]],
    ['two large texts and other values', [big, undefined, big.slice(3), { k: [1] }]],
  ]
  it.each(cases)('%s', async (_, args) => {
    const body = await encodeEnvelope(envelope(args), noWait)
    const text = await body.text()
    expect(text === JSON.stringify(envelope(args))).toBe(true)
    expect(body.type).toBe('application/json')
  })

  it('encodes a large text one slice per task', async () => {
    let tasks = 0
    const text = 'é'.repeat(SLICE_CHARS * 3 + 5)
    await encodeEnvelope(envelope(['AES', text]), async () => {
      tasks++
    })
    expect(tasks).toBe(4)
  })
})

describe('readReply', () => {
  // A body sent in pieces, the way a large reply arrives.
  const response = (text: string, pieces: number) => {
    const bytes = new TextEncoder().encode(text)
    const size = Math.ceil(bytes.length / pieces)
    let at = 0
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        if (at >= bytes.length) return controller.close()
        controller.enqueue(bytes.slice(at, at + size))
        at += size
      },
    })
    return new Response(body, { headers: { 'Content-Length': String(bytes.length) } })
  }
  const reply = (chars: number) => ({ id: 3, result: JSON.stringify({ success: true, message: 'é€😀"\\\n'.repeat(chars / 8) }) })

  // Pieces of an odd size split multi-byte characters between them.
  it.each([
    ['a small reply', reply(800)],
    ['a large reply', reply(LARGE_REPLY_BYTES)],
  ])('%s parses as sent', async (_, value) => {
    expect(await readReply(response(JSON.stringify(value), 7), noWait)).toEqual(value)
  })
})
