// Registry entry of the page "text-diff".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/text-diff',
  container: 'text-diffs',
  name: 'text-diff',
  meta: {
    order: 30,
    locale: 'menu.diff',
    keyword: '文本, 差异, 对比, diff, text, compare',
    icon: 'icon-copy',
  },
  component: () => import('./DiffView.vue'),
})
