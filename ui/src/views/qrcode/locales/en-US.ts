// QR code page, English.
export default {
  'qrcode.select': 'Select',
  'qrcode.save': 'Export',
  'qrcode.error.level.low': 'Error correction level: Low',
  'qrcode.error.level.medium': 'Error correction level: Medium',
  'qrcode.error.level.quartile': 'Error correction level: Quartile',
  'qrcode.error.level.high': 'Error correction level: High',
  'qrcode.padding': 'Padding',
  'qrcode.select.bg': 'Background',
  'qrcode.remove': 'Remove',
  'qrcode.color.light': 'Light',
  'qrcode.color.dark': 'Dark',
  'qrcode.error.content.long': 'Content is too long',
  'qrcode.error.content.msg': 'Content is too long, QR code cannot be generated, error correction level',
  'qrcode.error.content.limit': 'Limit length to',
  'qrcode.error.gen.failed': 'Generation failed',
  'qrcode.ok': 'OK',
}
