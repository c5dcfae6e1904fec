// Registry entry of the page "regex".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/regex',
  container: 'regex_matching',
  name: 'regex',
  meta: {
    order: 110,
    locale: 'menu.regex',
    keyword: 'regex,正则表达式,匹配,match',
    icon: 'icon-find-replace',
  },
  component: () => import('./RegexView.vue'),
})
