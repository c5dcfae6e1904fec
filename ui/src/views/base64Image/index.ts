// Registry entry of the page "base64Image".
import { defineTool } from '@/router/types'

// The tool's view is not built yet: its menu entry leads to a placeholder in the page frame.
export default defineTool({
  path: '/base64Image',
  container: 'base64Images',
  name: 'base64Image',
  meta: {
    order: 120,
    locale: 'menu.base64Image',
    keyword: 'base64Image,Base64图像',
    icon: 'icon-translate',
  },
  component: () => import('@/components/ToolPlaceholder.vue'),
})
