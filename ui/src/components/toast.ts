// Toasts of the pages: the kit's message bar, three seconds by default.
import Message from '@arco-design/web-vue/es/message'
import '@arco-design/web-vue/es/message/style/css.js'

export function errorToast(content: string) {
  Message.error({ content, duration: 3000 })
}
