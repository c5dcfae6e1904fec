// A tool page's registry entry: where it lives, what it is called and how it is found.
import type { RouteComponent } from 'vue-router'

export interface ToolMeta {
  /** Default position in the menu; lower comes first. */
  order: number
  /** Message key of the menu title. */
  locale: string
  /** Search words separated by commas. */
  keyword: string
  /** "icon-font-<symbol>" for the program's own icons, otherwise a kit icon name. */
  icon: string
  /** Hidden from the menu; absent means shown. */
  hidden?: boolean
}

export type LazyComponent = () => Promise<RouteComponent | { default: RouteComponent }>

export interface ToolEntry {
  /** Path of the top-level route. */
  path: string
  /** Name of the top-level (container) route. */
  container: string
  /** Page name: the child route's name, used by menus, tabs and launchers. */
  name: string
  meta: ToolMeta
  component: LazyComponent
}

/** A menu entry: the page's child route with its parent's path. */
export interface MenuEntry {
  name: string
  path: string
  meta: ToolMeta
}

export function defineTool(entry: ToolEntry): ToolEntry {
  return entry
}

declare module 'vue-router' {
  interface RouteMeta {
    order?: number
    locale?: string
    keyword?: string
    icon?: string
    hidden?: boolean
  }
}
