// quorvane qr encode TEXT --output FILE.png [--level L|M|Q|H] / quorvane qr decode FILE:
// the QR code page's generator and reader. The page draws its code on a canvas, which a
// terminal lacks: the back end draws the picture (the same code area, colours and quiet
// zone; the pixels of the page's drawing library are not reproduced). A text too long
// for the level is refused with the page's message.
import { LIMITS, initialOptions, tooLongContent, type Level } from '@/views/qrcode/qrcode'
import messages from '@/views/qrcode/locales/en-US'
import { host } from '../host'
import { InputError, UsageError } from '../args'
import type { Runner } from '../frame'

const translate = (key: string) => (messages as Record<string, string>)[key] ?? key

export const run: Runner = ({ action, args, options }) => {
  const [argument] = args
  if (action === 'decode') {
    const decoded = host.call('qrcode.QRCode.DecodeFile', [argument]) as { text: string; error: string }
    if (decoded.error) throw new InputError(decoded.error)
    return decoded.text
  }
  if (typeof options.output !== 'string') throw new UsageError('cli.error.required', { option: '--output' })
  const level = (options.level as Level | undefined) ?? initialOptions().level
  if (new TextEncoder().encode(argument).length > LIMITS[level]) {
    throw new InputError(tooLongContent(translate, level, String(LIMITS[level])))
  }
  const error = host.call('qrcode.QRCode.WritePng', [argument, level, options.output]) as string
  if (error) throw new InputError(error)
  // The picture is the result; nothing to print.
  return { stdout: '', status: 0 }
}
