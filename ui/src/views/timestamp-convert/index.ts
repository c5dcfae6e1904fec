// Registry entry of the page "timestamp-convert".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/timestamp-convert',
  container: 'timestamp-converts',
  name: 'timestamp-convert',
  meta: {
    order: 60,
    locale: 'menu.timestamp-convert',
    keyword: 'timestamp, 时间戳, 转换, convert',
    icon: 'icon-calendar-clock',
  },
  component: () => import('./TimestampView.vue'),
})
