// The documents the editor benchmarks paste, made the same way on every run.
import { createRequire } from 'node:module'
import { join } from 'node:path'
import { ROOT } from '../bridge/app.mjs'

export const { chromium } = createRequire(join(ROOT, 'ui/package.json'))('playwright-core')

export const MB = 1024 * 1024

/** A JSON document of about `bytes` characters: one line (indent 0) or indented. */
export function jsonOf(bytes, indent = 0) {
  const items = []
  for (let i = 0, size = 0; size < bytes; i++, size += indent ? 190 : 110)
    items.push({ id: i, name: `item ${i}`, price: i * 1.25, tags: ['a', 'b', `t${i % 7}`], nested: { ok: i % 2 === 0, note: null } })
  return JSON.stringify({ items }, null, indent || undefined)
}

/** An XML document of about `bytes` characters: one line or indented by four spaces. */
export function xmlOf(bytes, indented = false) {
  const eol = indented ? '\n' : ''
  const pad = (n) => (indented ? ' '.repeat(4 * n) : '')
  const parts = [`<catalog xmlns="urn:example:catalog">${eol}`]
  for (let i = 0, size = 0; size < bytes; i++) {
    const item =
      `${pad(1)}<item id="${i}">${eol}${pad(2)}<name>item ${i}</name>${eol}${pad(2)}<price currency="EUR">${(i * 1.25).toFixed(2)}</price>${eol}` +
      `${pad(2)}<tags><tag>a</tag><tag>t${i % 7}</tag></tags>${eol}${pad(2)}<!-- note ${i} -->${eol}${pad(1)}</item>${eol}`
    parts.push(item)
    size += item.length
  }
  parts.push('</catalog>')
  return parts.join('')
}

/** Sizes in megabytes the cases run at, from EDITOR_SIZES (default "0.2 2 20"). */
export const SIZES = (process.env.EDITOR_SIZES ?? '0.2 2 20').split(/\s+/).filter(Boolean).map(Number)
