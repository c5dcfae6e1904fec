// A quick writer of JSON values as block YAML, for large documents: the yaml library
// builds a node for every value and takes about a second per megabyte, this writes the
// text directly. It writes exactly what the library writes with the page's options
// (indent, no line folding, YAML 1.1-compatible quoting); any scalar whose form it is
// not sure of is written by the library itself, and a text of several lines (a block
// scalar, whose layout depends on its place) makes it give the whole document back to
// the library (undefined).
import { stringify } from 'yaml'
import type { Indent } from './jsonYaml'

// Texts that stay plain in both YAML versions: a letter first, then letters, digits and
// a few marks that mean nothing inside a plain scalar, and no space at the end.
const PLAIN = /^[A-Za-z][A-Za-z0-9 _./@+-]*$/
// Words a YAML 1.1 reader takes for booleans or null: the library quotes them.
const WORDS = new Set(['y', 'yes', 'n', 'no', 'true', 'false', 'on', 'off', 'null'])

// Thrown when the library must write the whole document.
class Unsure extends Error {}

export function writeYaml(value: unknown, indent: Indent): string | undefined {
  const options = { indent, lineWidth: 0, version: '1.2', compat: 'yaml-1.1' } as const
  const written = new Map<string, string>()
  const text = (s: string): string => {
    if (PLAIN.test(s) && !s.endsWith(' ') && !WORDS.has(s.toLowerCase())) return s
    let out = written.get(s)
    if (out === undefined) {
      if (s.includes('\n') || s.includes('\r')) throw new Unsure()
      out = stringify(s, options).replace(/\n$/, '')
      if (out.includes('\n')) throw new Unsure()
      written.set(s, out)
    }
    return out
  }
  const scalar = (v: unknown): string | undefined => {
    if (v === null) return 'null'
    if (typeof v === 'string') return text(v)
    if (typeof v === 'number') return Object.is(v, -0) ? '-0' : String(v)
    if (typeof v === 'boolean') return String(v)
    if (Array.isArray(v)) return v.length ? undefined : '[]'
    return Object.keys(v as object).length ? undefined : '{}'
  }
  const pads: string[] = []
  const pad = (n: number) => (pads[n] ??= ' '.repeat(n))
  // Keys repeat from one object to the next: each is checked once.
  const keys = new Map<string, string>()
  const keyText = (key: string) => {
    let out = keys.get(key)
    if (out === undefined) {
      // A very long key is written as an explicit key ("? ") by the library.
      if (key.length > 1000) throw new Unsure()
      out = `${text(key)}:`
      keys.set(key, out)
    }
    return out
  }
  // Lines are gathered in flat pieces of some kilobytes, joined once at the end: one
  // string made of millions of small ones keeps them all alive until it is read.
  const pieces: string[] = []
  let out = ''
  const line = (text: string) => {
    out += text
    if (out.length > 16384) {
      // Reading a character makes the engine lay the piece out flat, so the many small
      // strings it was made of can go at once.
      out.charCodeAt(0)
      pieces.push(out)
      out = ''
    }
  }
  // A collection whose first line continues the current one ("- " or "key:" before it),
  // its other lines at `column`; `lead` is what comes before its first item.
  const block = (v: unknown, column: number, lead: string) => {
    if (Array.isArray(v)) {
      for (let i = 0; i < v.length; i++) {
        const start = i === 0 ? `${lead}- ` : `${pad(column)}- `
        const s = scalar(v[i])
        if (s !== undefined) line(`${start}${s}\n`)
        else block(v[i], column + 2, start)
      }
      return
    }
    let first = true
    for (const key in v as Record<string, unknown>) {
      const item = (v as Record<string, unknown>)[key]
      const start = first ? `${lead}${keyText(key)}` : `${pad(column)}${keyText(key)}`
      first = false
      const s = scalar(item)
      if (s !== undefined) line(`${start} ${s}\n`)
      else {
        line(`${start}\n`)
        block(item, column + indent, pad(column + indent))
      }
    }
  }
  try {
    const s = scalar(value)
    if (s !== undefined) return `${s}\n`
    block(value, 0, '')
    pieces.push(out)
    return pieces.join('')
  } catch (e) {
    if (e instanceof Unsure) return undefined
    throw e
  }
}
