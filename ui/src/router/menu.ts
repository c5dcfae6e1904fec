// The rules of the tool menu: which routes are tools, the user's order and hidden
// choices, the search, the published page list and saving the user's choice.
import type { RouteRecordRaw } from 'vue-router'
import type { Menu, PageListEntry } from '@/bridge/config'
import type { MenuEntry, ToolMeta } from './types'

/**
 * For each top-level route with children, in table order, its first child with the
 * parent's path, unless the registry hides it. Redirects and the not-found route have
 * no named tool child and drop out.
 */
export function menuEntries(routes: readonly RouteRecordRaw[]): MenuEntry[] {
  const entries: MenuEntry[] = []
  for (const route of routes) {
    const child = route.children?.[0]
    if (!child || typeof child.name !== 'string' || !child.meta?.locale) continue
    const meta = child.meta as unknown as ToolMeta
    if (meta.hidden) continue
    entries.push({ name: child.name, path: route.path, meta: { ...meta } })
  }
  return entries
}

/**
 * The entries with the user's hidden flags applied, sorted by the user's order where it
 * is given and not 0, else by the registry order; equal keys keep registry order.
 */
export function sortEntries(entries: readonly MenuEntry[], menus: readonly Menu[] | undefined): MenuEntry[] {
  const user = new Map((menus ?? []).map((m) => [m.name, m]))
  const key = (entry: MenuEntry) => user.get(entry.name)?.order || entry.meta.order || 0
  return entries
    .map((entry) => {
      const choice = user.get(entry.name)
      return choice ? { ...entry, meta: { ...entry.meta, hidden: choice.hidden ?? false } } : entry
    })
    .sort((a, b) => key(a) - key(b))
}

/** Sorted entries matching the search (title key or keywords, case-insensitive), hidden ones dropped. */
export function visibleEntries(sorted: readonly MenuEntry[], search: string): MenuEntry[] {
  const needle = search.toLowerCase()
  return sorted.filter(
    (entry) =>
      !entry.meta.hidden &&
      (!needle || entry.meta.locale.toLowerCase().includes(needle) || entry.meta.keyword.toLowerCase().includes(needle)),
  )
}

/** The page list for the launchers: every entry in registry order, hidden ones included. */
export function pageList(entries: readonly MenuEntry[], translate: (key: string) => string): PageListEntry[] {
  return entries.map((entry) => ({ name: entry.name, title: translate(entry.meta.locale), keyword: entry.meta.keyword }))
}

/**
 * The settings' menus for the user's choice: order = position in the chosen list from 1,
 * hidden = not ticked; one record per entry, in registry order.
 */
export function menusFromChoice(entries: readonly MenuEntry[], chosenOrder: readonly string[], ticked: ReadonlySet<string>): Menu[] {
  return entries.map((entry) => {
    const position = chosenOrder.indexOf(entry.name)
    return {
      name: entry.name,
      hidden: !ticked.has(entry.name),
      order: position >= 0 ? position + 1 : chosenOrder.length + 1 + entries.indexOf(entry),
    }
  })
}
