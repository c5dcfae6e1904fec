import { describe, expect, it } from 'vitest'
import { entries, buildRoutes } from './routes'
import { menuEntries, menusFromChoice, pageList, sortEntries, visibleEntries } from './menu'
import { OWN_NAMES } from './ownTools.fixture'

const names = (list: { name: string }[]) => list.map((e) => e.name)

// Every tool, in registry order.
const REGISTRY_ORDER = names(entries)
// The program's own tools: the rules that depend on particular orders are shown on them,
// so that tools added later leave these tests alone.
const own = entries.filter((e) => OWN_NAMES.includes(e.name))

describe('registry', () => {
  it('drops the redirect, the not-found route and registry-hidden tools from the menu', () => {
    const routes = buildRoutes()
    expect(routes[0]).toMatchObject({ path: '/', redirect: '/home' })
    expect(routes.at(-1)?.children?.[0].name).toBe('notFound')
    const hiddenJson = routes.map((r) =>
      r.children?.[0].name === 'json-editor'
        ? { ...r, children: [{ ...r.children[0], meta: { ...r.children[0].meta, hidden: true } }] }
        : r,
    )
    expect(names(menuEntries(hiddenJson))).toEqual(REGISTRY_ORDER.filter((n) => n !== 'json-editor'))
  })
})

describe('sortEntries', () => {
  it('keeps registry order without user menus, home first', () => {
    expect(names(sortEntries(entries, undefined))).toEqual(REGISTRY_ORDER)
  })

  it('follows the user orders', () => {
    const menus = OWN_NAMES.map((name, i) => ({ name, order: name === 'json-editor' ? 16 : i < 1 ? 1 : i }))
    const sorted = names(sortEntries(own, menus))
    expect(sorted.at(-1)).toBe('json-editor')
    expect(sorted[0]).toBe('home')
  })

  it('sorts a tool the user list lacks by its registry order among the user orders', () => {
    const others = OWN_NAMES.filter((n) => n !== 'regex')
    const menus = others.map((name, i) => ({ name, order: i + 1 }))
    expect(names(sortEntries(own, menus)).at(-1)).toBe('regex')
  })

  it('treats order 0 as none given and keeps registry order between equal keys', () => {
    const menus = [
      { name: 'sym', order: 0 },
      { name: 'qrcode', order: 10 },
    ]
    const sorted = names(sortEntries(own, menus))
    // qrcode now shares key 10 with json-editor and stays behind it (registry order).
    expect(sorted.slice(0, 4)).toEqual(['home', 'json-editor', 'qrcode', 'sql-editor'])
    expect(sorted.at(-1)).toBe('sym')
  })

  it('applies the user hidden flags; absent means shown', () => {
    const sorted = sortEntries(entries, [{ name: 'regex', hidden: true }, { name: 'sym' }])
    expect(sorted.find((e) => e.name === 'regex')?.meta.hidden).toBe(true)
    expect(sorted.find((e) => e.name === 'sym')?.meta.hidden).toBe(false)
    expect(names(visibleEntries(sorted, ''))).not.toContain('regex')
    // The registry itself is untouched.
    expect(entries.find((e) => e.name === 'regex')?.meta.hidden).toBeUndefined()
  })
})

describe('visibleEntries', () => {
  it.each([
    ['editor', ['json-editor', 'sql-editor']],
    ['compare', ['text-diff']],
    ['EDITOR', ['json-editor', 'sql-editor']],
    ['menu.xml', ['xml-format']],
    ['对称', ['sym']],
    ['JSON 编辑器', []],
    ['', OWN_NAMES],
  ])('search %j', (search, expected) => {
    expect(names(visibleEntries(sortEntries(own, undefined), search))).toEqual(expected)
  })

  it('drops hidden tools from search results too', () => {
    const sorted = sortEntries(own, [{ name: 'sql-editor', hidden: true }])
    expect(names(visibleEntries(sorted, 'editor'))).toEqual(['json-editor'])
  })
})

describe('pageList', () => {
  it('publishes every tool in registry order, hidden ones included, with translated titles', () => {
    const sorted = sortEntries(entries, [{ name: 'home', hidden: true, order: 99 }])
    const list = pageList(entries, (key) => `T(${key})`)
    expect(names(list)).toEqual(REGISTRY_ORDER)
    expect(list[1]).toEqual({ name: 'json-editor', title: 'T(menu.json.editor)', keyword: entries[1].meta.keyword })
    expect(sorted.length).toBe(entries.length)
  })
})

describe('menusFromChoice', () => {
  it('writes all tools in registry order with their position and tick', () => {
    const chosen = [...REGISTRY_ORDER.slice(1), 'home']
    const ticked = new Set(REGISTRY_ORDER.filter((n) => n !== 'currency'))
    const menus = menusFromChoice(entries, chosen, ticked)
    expect(names(menus)).toEqual(REGISTRY_ORDER)
    expect(menus[0]).toEqual({ name: 'home', hidden: false, order: entries.length })
    expect(menus[1]).toEqual({ name: 'json-editor', hidden: false, order: 1 })
    expect(menus.find((m) => m.name === 'currency')?.hidden).toBe(true)
    expect(names(sortEntries(entries, menus))).toEqual(chosen)
  })

  it('an unchanged choice still numbers every tool from 1', () => {
    const menus = menusFromChoice(entries, REGISTRY_ORDER, new Set(REGISTRY_ORDER))
    expect(menus.map((m) => m.order)).toEqual(REGISTRY_ORDER.map((_, i) => i + 1))
  })
})
