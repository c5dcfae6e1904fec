// Registry entry of the page "url-coder".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/url-coder',
  container: 'url-coders',
  name: 'url-coder',
  meta: {
    order: 70,
    locale: 'menu.url-coder',
    keyword: 'url, encode, decode, 编码, 解码',
    icon: 'icon-code',
  },
  component: () => import('./UrlCoderView.vue'),
})
