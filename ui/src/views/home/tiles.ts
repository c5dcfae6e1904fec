// The home page's tiles: every menu entry in registry order except the home page
// itself, regardless of the user's hidden flags, custom order or the menu search.
import type { MenuEntry } from '@/router/types'

export interface Tile {
  name: string
  icon: string
  locale: string
}

export function homeTiles(entries: readonly MenuEntry[]): Tile[] {
  return entries.filter((e) => e.name !== 'home').map((e) => ({ name: e.name, icon: e.meta.icon, locale: e.meta.locale }))
}
