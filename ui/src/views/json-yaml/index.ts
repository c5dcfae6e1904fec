// Registry entry of the page "json-yaml".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/json-yaml',
  container: 'json-yaml-parent',
  name: 'json-yaml',
  meta: {
    order: 200,
    locale: 'menu.json-yaml',
    keyword: 'json, yaml, yml, convert, 转换, 轉換',
    icon: 'icon-swap',
  },
  component: () => import('./JsonYamlView.vue'),
})
