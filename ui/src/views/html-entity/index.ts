// Registry entry of the page "html-entity".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/html-entity',
  container: 'html-entity-parent',
  name: 'html-entity',
  meta: {
    order: 220,
    locale: 'menu.html-entity',
    keyword: 'html, entity, entities, escape, unescape, encode, decode, 实体, 转义, 編碼, 实體, 轉義, 编码, 解码',
    icon: 'icon-code-square',
  },
  component: () => import('./HtmlEntityView.vue'),
})
