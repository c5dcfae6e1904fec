// qrcode/QRCode: reads the QR code of an image file the user picks ("" when cancelled or
// nothing could be read).
import { call } from './transport'

export const SelectQrcode = () => call<string>('qrcode', 'QRCode', 'SelectQrcode', [])
