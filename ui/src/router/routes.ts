// The route table built from the registry, and the menu entries read from it. The main
// window layout is passed in, so that the menu rules can read the table without the
// components.
import type { RouteComponent, RouteRecordRaw } from 'vue-router'
import { registry } from './registry'
import { menuEntries } from './menu'
import type { LazyComponent, ToolEntry } from './types'

/** Wraps a tool's lazy component (the router loads the tool's texts with its code). */
export type ComponentLoader = (tool: ToolEntry) => LazyComponent

function toolRoute(tool: ToolEntry, layout?: RouteComponent, loader?: ComponentLoader): RouteRecordRaw {
  return {
    path: tool.path,
    name: tool.container,
    ...(layout ? { component: layout } : {}),
    children: [{ path: '', name: tool.name, component: loader ? loader(tool) : tool.component, meta: { ...tool.meta } }],
  }
}

/**
 * "/" redirects to the home page, each tool is a top-level route showing the layout with
 * the tool as its child, and every other path shows the not-found page in the layout.
 */
export function buildRoutes(layout?: RouteComponent, notFound?: LazyComponent, loader?: ComponentLoader): RouteRecordRaw[] {
  return [
    { path: '/', redirect: '/home' },
    ...registry.map((tool) => toolRoute(tool, layout, loader)),
    {
      path: '/:pathMatch(.*)*',
      ...(layout ? { component: layout } : {}),
      children: [{ path: '', name: 'notFound', component: notFound ?? (() => Promise.resolve({})) }],
    },
  ]
}

/** Every tool of the registry as a menu entry, in registry order. */
export const entries = menuEntries(buildRoutes())
