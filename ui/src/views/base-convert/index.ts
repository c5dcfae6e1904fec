// Registry entry of the page "base-convert".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/base-convert',
  container: 'base-converts',
  name: 'base-convert',
  meta: {
    order: 50,
    locale: 'menu.base-convert',
    keyword: 'base, 进制, 转换, convert',
    icon: 'icon-brush',
  },
  component: () => import('./BaseConvertView.vue'),
})
