// Registry entry of the page "qrcode".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/qrcode',
  container: 'qrcode_generators',
  name: 'qrcode',
  meta: {
    order: 140,
    locale: 'menu.qrcode',
    keyword: 'qrcode,二维码,生成,generator',
    icon: 'icon-qrcode',
  },
  component: () => import('./QrcodeView.vue'),
})
