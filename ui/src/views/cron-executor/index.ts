// Registry entry of the page "cron-executor".
import { defineTool } from '@/router/types'

// The tool's view is not built yet: its menu entry leads to a placeholder in the page frame.
export default defineTool({
  path: '/cron',
  container: 'cron-executors',
  name: 'cron-executor',
  meta: {
    order: 40,
    locale: 'menu.cron',
    keyword: 'cron, crontab, 定时任务, 任务调度',
    icon: 'icon-schedule',
  },
  component: () => import('@/components/ToolPlaceholder.vue'),
})
