// The contract is generated from the back end (a ctest keeps it current) and type
// checking holds every wrapper to it; this test adds that every bound method the pages
// need has a wrapper, and that untyped calls (the transport's own) name bound methods.
import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, expect, it } from 'vitest'
import { description } from './contract'

// Bound methods that no page calls and so have no page-side wrapper.
const backEndOnly = new Set(['app.App.DoDebug', 'app.App.Todo', 'utils.Files.FileToBase64'])
// Calls the shells answer themselves, outside the table of bound methods.
const shellReserved = new Set(['runtime.Events.Ready', 'runtime.Dialog.Answer', 'runtime.Clipboard.Answer'])

function sources(): string[] {
  const dir = __dirname
  return readdirSync(dir)
    .filter((f) => f.endsWith('.ts') && !f.endsWith('.test.ts') && f !== 'contract.ts')
    .map((f) => readFileSync(join(dir, f), 'utf8'))
}

describe('bridge contract', () => {
  const texts = sources()
  const wrapped = new Set(texts.flatMap((t) => [...t.matchAll(/bound\(\s*'([^']+)'/g)].map((m) => m[1])))
  const raw = new Set(
    texts.flatMap((t) =>
      [...t.matchAll(/call(?:<[^>]*>)?\(\s*'([^']+)',\s*'([^']+)',\s*'([^']+)'/g)].map((m) => `${m[1]}.${m[2]}.${m[3]}`),
    ),
  )

  it('has a wrapper for every bound method the pages use', () => {
    const missing = Object.keys(description).filter((name) => !wrapped.has(name) && !raw.has(name) && !backEndOnly.has(name))
    expect(missing).toEqual([])
    expect([...backEndOnly].filter((name) => !(name in description))).toEqual([])
  })

  it('makes untyped calls only to bound methods or to the shell itself', () => {
    expect([...raw].filter((name) => !(name in description) && !shellReserved.has(name))).toEqual([])
  })
})
