// Registry entry of the page "json-editor".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/json',
  container: 'json-editors',
  name: 'json-editor',
  meta: {
    order: 10,
    locale: 'menu.json.editor',
    keyword:
      'json, editor, 编辑器, format, 格式化, beautify, 美化, minify, 压缩, minifier, 压缩器, formatter, 格式化器, beautifier, 美化器',
    icon: 'icon-code-block',
  },
  component: () => import('./JsonEditorView.vue'),
})
