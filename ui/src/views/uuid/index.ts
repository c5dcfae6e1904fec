// Registry entry of the page "uuid".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/uuid',
  container: 'uuid-parent',
  name: 'uuid',
  meta: {
    order: 180,
    locale: 'menu.uuid',
    keyword: 'uuid, ulid, guid, generate, decode, 生成, 解析, 唯一标识, 唯一識別',
    icon: 'icon-idcard',
  },
  component: () => import('./UuidView.vue'),
})
