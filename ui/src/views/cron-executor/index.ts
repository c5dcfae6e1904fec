// Registry entry of the page "cron-executor".
import { defineTool } from '@/router/types'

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
  component: () => import('./CronView.vue'),
})
