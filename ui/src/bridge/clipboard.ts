// The only module that touches the clipboard: always through the desktop shell.
import { call } from './transport'

export const ClipboardGetText = () => call<string>('runtime', 'Clipboard', 'GetText')
export const ClipboardSetText = (text: string) => call<boolean>('runtime', 'Clipboard', 'SetText', [text])
