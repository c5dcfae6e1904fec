// qrcode/QRCode: reads the QR code of an image file the user picks ("" when cancelled or
// nothing could be read).
import { bound } from './bound'

export const SelectQrcode = () => bound('qrcode.QRCode.SelectQrcode')
