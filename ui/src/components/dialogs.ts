// Dialogs any page can show without holding one itself; the root component draws them.
import { reactive } from 'vue'

export const infoDialog = reactive({ visible: false, title: '', message: '' })

/** Shows the information dialog with a title and a message. */
export function showInfo(title: string, message: string) {
  infoDialog.title = title
  infoDialog.message = message
  infoDialog.visible = true
}
