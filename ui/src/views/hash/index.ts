// Registry entry of the page "hash".
import { defineTool } from '@/router/types'

export default defineTool({
  path: '/hash',
  container: 'hash-parent',
  name: 'hash',
  meta: {
    order: 170,
    locale: 'menu.hash',
    keyword: 'hash, checksum, digest, md5, sha, sha256, sha3, blake2, crc32, hmac, 哈希, 散列, 校验, 摘要, 雜湊, 校驗',
    icon: 'icon-safe',
  },
  component: () => import('./HashView.vue'),
})
