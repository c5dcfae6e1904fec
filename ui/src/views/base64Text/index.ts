// Registry entry of the page "base64Text".
import { defineTool } from '@/router/types'

// The tool's view is not built yet: its menu entry leads to a placeholder in the page frame.
export default defineTool({
  path: '/base64Text',
  container: 'base64Texts',
  name: 'base64Text',
  meta: {
    order: 130,
    locale: 'menu.base64Text',
    keyword: 'base64Text,Base64文本',
    icon: 'icon-sync',
  },
  component: () => import('@/components/ToolPlaceholder.vue'),
})
