// Toasts of the tool pages: the kit's message pop-up with its styles, three seconds
// unless a page asks for another duration.
import Message from '@arco-design/web-vue/es/message'
import '@arco-design/web-vue/es/message/style/css.js'

export const TOAST_MS = 3000

export function toastError(text: string, duration = TOAST_MS): void {
  Message.error({ content: text, duration })
}

export function toastSuccess(text: string, duration = TOAST_MS): void {
  Message.success({ content: text, duration })
}
