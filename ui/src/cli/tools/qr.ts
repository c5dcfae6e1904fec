// quorvane qr decode FILE: the text of the QR code in a PNG or JPEG picture, read by the
// back end's decoder as the QR code page does.
import { host } from '../host'
import { InputError } from '../args'
import type { Runner } from '../frame'

export const run: Runner = ({ args }) => {
  const decoded = host.call('qrcode.QRCode.DecodeFile', [args[0]]) as { text: string; error: string }
  if (decoded.error) throw new InputError(decoded.error)
  return decoded.text
}
