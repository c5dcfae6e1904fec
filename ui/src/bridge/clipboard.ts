// The only module that touches the clipboard: always through the desktop shell.
import { bound } from './bound'

export const ClipboardGetText = () => bound('runtime.Clipboard.GetText')
export const ClipboardSetText = (text: string) => bound('runtime.Clipboard.SetText', text)
