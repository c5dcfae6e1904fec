// Registry entry of the page "currency".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/currency',
  container: 'currency-converts',
  name: 'currency',
  meta: {
    order: 80,
    locale: 'menu.currency',
    keyword: 'coin, currency, 汇率, 转换, convert',
    icon: 'icon-relation',
  },
  component: () => import('./CurrencyView.vue'),
})
