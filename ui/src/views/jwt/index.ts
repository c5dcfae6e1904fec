// Registry entry of the page "jwt".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/jwt',
  container: 'jwt-parent',
  name: 'jwt',
  meta: {
    order: 190,
    locale: 'menu.jwt',
    keyword: 'jwt, token, jws, decode, verify, signature, 令牌, 解码, 验证, 签名, 解碼, 驗證, 簽名',
    icon: 'icon-lock',
  },
  component: () => import('./JwtView.vue'),
})
