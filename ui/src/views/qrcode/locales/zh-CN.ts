// QR code page, simplified Chinese.
export default {
  'qrcode.select': '选择',
  'qrcode.save': '导出',
  'qrcode.error.level.low': '错误修正级别：低',
  'qrcode.error.level.medium': '错误修正级别：中',
  'qrcode.error.level.quartile': '错误修正级别：四分之一',
  'qrcode.error.level.high': '错误修正级别：高',
  'qrcode.padding': '边距大小',
  'qrcode.select.bg': '选择背景',
  'qrcode.remove': '移除',
  'qrcode.color.light': '亮色',
  'qrcode.color.dark': '暗色',
  'qrcode.error.content.long': '内容过长',
  'qrcode.error.content.msg': '内容过长，二维码无法生成，错误修正级别',
  'qrcode.error.content.limit': '限制长度为',
  'qrcode.error.gen.failed': '生成失败',
  'qrcode.ok': '好的',
}
