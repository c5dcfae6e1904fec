// Registry entry of the page "git-statistics".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/git-statistic',
  container: 'git-statistic',
  name: 'git-statistics',
  meta: {
    order: 90,
    locale: 'menu.git-statistic',
    keyword: 'git, statistics, 统计, 代码, code',
    icon: 'icon-gitlab',
  },
  component: () => import('./GitStatisticsView.vue'),
})
