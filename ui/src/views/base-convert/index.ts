// Registry entry of the page "base-convert".
import { defineTool } from '@/router/types'

// The tool's view is not built yet: its menu entry leads to a placeholder in the page frame.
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
  component: () => import('@/components/ToolPlaceholder.vue'),
})
