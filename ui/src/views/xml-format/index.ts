// Registry entry of the page "xml-format".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/xml',
  container: 'xml-formats',
  name: 'xml-format',
  meta: {
    order: 150,
    locale: 'menu.xml',
    keyword: 'xml, 格式化, 压缩, compress,格式化, format',
    icon: 'icon-font-xml',
  },
  component: () => import('./XmlFormatView.vue'),
})
