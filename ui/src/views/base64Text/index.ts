// Registry entry of the page "base64Text".
import { defineTool } from '@/router/types'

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
  component: () => import('./Base64TextView.vue'),
})
