import { describe, expect, it } from 'vitest'
import { registry } from './registry'
import type { ToolEntry } from './types'
import { OWN_TOOLS } from './ownTools.fixture'
import { LOCALES } from '@/locales/messages'
import { i18n, loadPageMessages, setLocale, translateIn } from '@/locales'

// Every tool folder's entry, by folder.
const folders = import.meta.glob<ToolEntry>('/src/views/*/index.ts', { eager: true, import: 'default' })
const folderOf = (path: string) => path.split('/')[3]
// Every tool folder's English table, by folder.
const english = import.meta.glob<Record<string, string>>('/src/views/*/locales/en-US.ts', { eager: true, import: 'default' })

describe('registry', () => {
  it("starts with the program's tools, in this order and with these members, none hidden", () => {
    const row = (e: ToolEntry) => [e.path, e.container, e.name, e.meta.order, e.meta.locale, e.meta.keyword, e.meta.icon]
    expect(registry.slice(0, OWN_TOOLS.length).map(row)).toEqual(OWN_TOOLS)
    expect(registry.filter((e) => e.meta.hidden)).toEqual([])
  })

  it("lists every tool folder once, under the folder's name", () => {
    const byFolder = Object.entries(folders).map(([path, entry]) => [folderOf(path), entry.name])
    for (const [folder, name] of byFolder) expect(name, `views/${folder}/index.ts`).toBe(folder)
    expect(new Set(registry)).toEqual(new Set(Object.values(folders)))
    expect(registry).toHaveLength(Object.keys(folders).length)
  })

  it('keeps paths, container names and page names unique and orders ascending', () => {
    for (const member of ['path', 'container', 'name'] as const) {
      expect(new Set(registry.map((e) => e[member])).size, member).toBe(registry.length)
    }
    const orders = registry.map((e) => e.meta.order)
    expect(orders).toEqual([...orders].sort((a, b) => a - b))
  })

  it('has a title in every language for every tool', () => {
    for (const entry of registry) {
      for (const language of LOCALES)
        expect(translateIn(language, entry.meta.locale), `${entry.name} ${language}`).not.toBe(entry.meta.locale)
    }
  })

  // A page's texts are loaded by its page name: a folder named otherwise would show its
  // raw message keys.
  const toolTables = Object.keys(english)
    .map(folderOf)
    .filter((folder) => `/src/views/${folder}/index.ts` in folders)
  it.each(toolTables)('the texts of views/%s load with its page', async (folder) => {
    const entry = registry.find((e) => e.name === folder)
    expect(entry, `no registry entry named ${folder}`).toBeDefined()
    await loadPageMessages(entry?.name ?? '')
    setLocale('en-US')
    const table = english[`/src/views/${folder}/locales/en-US.ts`]
    for (const [key, text] of Object.entries(table)) expect(i18n.global.t(key), key).toBe(text)
  })
})
