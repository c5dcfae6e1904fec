// Routes of the pages. The feature registry (every tool page) is built on top of this.
import { createRouter, createWebHashHistory } from 'vue-router'
import { Manager, type PageListEntry } from '@/bridge/config'

export const router = createRouter({
  history: createWebHashHistory(),
  routes: [{ path: '/', name: 'home', component: () => import('@/views/home/HomeView.vue') }],
})

/** The page list as the launchers read it: every page, in registry order. */
export function pageList(): PageListEntry[] {
  return [{ name: 'home', title: 'Home', keyword: 'home' }]
}

export function publishPageList(): Promise<void> {
  return Manager.SetMenus(JSON.stringify(pageList()))
}
