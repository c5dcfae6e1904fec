// Registry entry of the page "sql-editor".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/sql',
  container: 'sql-editors',
  name: 'sql-editor',
  meta: {
    order: 20,
    locale: 'menu.sql.editor',
    keyword: 'sql, editor, 编辑器, format, 格式化, beautify, 美化, minify, 压缩, minifier, 压缩器, formatter, 格式化器, beautifier, 美化器',
    icon: 'icon-code-sandbox',
  },
  component: () => import('./SqlEditorView.vue'),
})
