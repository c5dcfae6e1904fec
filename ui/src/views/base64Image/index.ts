// Registry entry of the page "base64Image".
import { defineTool } from '@/router/types'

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
  component: () => import('./Base64ImageView.vue'),
})
