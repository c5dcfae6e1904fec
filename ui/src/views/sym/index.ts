// Registry entry of the page "sym".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/sym',
  container: 'symmetric-encrypts',
  name: 'sym',
  meta: {
    order: 160,
    locale: 'menu.sym',
    keyword: 'sym,对称,加密,解密',
    icon: 'icon-font-symmetric-encryption',
  },
  component: () => import('./SymView.vue'),
})
