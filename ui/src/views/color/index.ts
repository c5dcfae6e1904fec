// Registry entry of the page "color".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/color',
  container: 'color-parent',
  name: 'color',
  meta: {
    order: 210,
    locale: 'menu.color',
    keyword: 'color, colour, hex, rgb, hsl, hwb, cmyk, contrast, wcag, picker, 颜色, 颜色转换, 对比度, 顏色, 對比度',
    icon: 'icon-bg-colors',
  },
  component: () => import('./ColorView.vue'),
})
