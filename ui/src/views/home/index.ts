// Registry entry of the page "home".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/home',
  container: 'home-parent',
  name: 'home',
  meta: {
    order: -1,
    locale: 'menu.home',
    keyword: 'home, 首页, 主页, 首頁, 主頁',
    icon: 'icon-home',
  },
  component: () => import('./HomeView.vue'),
})
