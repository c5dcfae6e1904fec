// The pages' typed bridge modules and the back end's bound methods must not drift apart.
import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { test, expect } from './fixtures'

const bridgeDir = fileURLToPath(new URL('../src/bridge', import.meta.url))

// Bound methods that no page calls and so have no page-side wrapper.
const backEndOnly = new Set([
  'app.App.DoDebug',
  'app.App.Todo',
  'utils.Files.OpenSelectFileDialog',
  'utils.Files.FileToBase64',
  'runtime.Bridge.Names',
])
// Calls the shells answer themselves, outside the table of bound methods.
const shellReserved = new Set(['runtime.Events.Ready', 'runtime.Dialog.Answer'])

function pageSideCalls(): Set<string> {
  const names = new Set<string>()
  for (const file of readdirSync(bridgeDir)) {
    if (!file.endsWith('.ts') || file.endsWith('.test.ts')) continue
    const text = readFileSync(join(bridgeDir, file), 'utf8')
    for (const m of text.matchAll(/call(?:<[^>]*>)?\(\s*'([^']+)',\s*'([^']+)',\s*'([^']+)'/g)) {
      names.add(`${m[1]}.${m[2]}.${m[3]}`)
    }
  }
  return names
}

test('every page-side wrapper has a bound method and every bound method a wrapper', async ({ app }) => {
  const bound = new Set(await app.call<string[]>('runtime', 'Bridge', 'Names'))
  const page = pageSideCalls()
  const missingInBackEnd = [...page].filter((n) => !bound.has(n) && !shellReserved.has(n))
  const missingInPages = [...bound].filter((n) => !page.has(n) && !backEndOnly.has(n))
  expect(missingInBackEnd).toEqual([])
  expect(missingInPages).toEqual([])
})
