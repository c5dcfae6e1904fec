// The router of the pages. Routes live in the fragment of the address (hash history),
// so the page files always load from the root.
import { createRouter, createWebHashHistory } from 'vue-router'
import { Manager } from '@/bridge/config'
import { currentLocale, loadPageMessages, translateIn } from '@/locales'
import { trace } from '@/trace'
import MainLayout from '@/layout/MainLayout.vue'
import { buildRoutes, entries } from './routes'
import { pageList } from './menu'
import { announceRoute } from './navigation'

export { entries }

export const router = createRouter({
  history: createWebHashHistory(),
  // A tool's own texts load with its code, when the page first opens.
  routes: buildRoutes(
    MainLayout,
    () => import('@/views/not-found/NotFound.vue'),
    (tool) => () => Promise.all([tool.component(), loadPageMessages(tool.name)]).then(([component]) => component),
  ),
})

router.beforeEach((to) => {
  announceRoute(to)
  const locale = to.meta.locale
  void trace('打开页面', { page: locale ? translateIn('zh-CN', locale) : String(to.name ?? to.path) })
})

/**
 * Publishes the page list (titles in the current language) for the launchers. The titles
 * are plain texts, looked up in the tables directly: at start nothing else has used the
 * translation function yet, and its first use costs the start-up several milliseconds.
 */
export function publishPageList(): Promise<void> {
  const titles = pageList(entries, (key) => translateIn(currentLocale.value, key))
  return Manager.SetMenus(JSON.stringify(titles)).catch((e: unknown) => console.error(e))
}
