// QR code page, traditional Chinese.
export default {
  'qrcode.select': '選擇',
  'qrcode.save': '導出',
  'qrcode.error.level.low': '錯誤修正級別：低',
  'qrcode.error.level.medium': '錯誤修正級別：中',
  'qrcode.error.level.quartile': '錯誤修正級別：四分之一',
  'qrcode.error.level.high': '錯誤修正級別：高',
  'qrcode.padding': '邊距大小',
  'qrcode.select.bg': '背景',
  'qrcode.remove': '移除',
  'qrcode.color.light': '亮色',
  'qrcode.color.dark': '暗色',
  'qrcode.error.content.long': '內容過長',
  'qrcode.error.content.msg': '內容過長，二維碼無法生成，錯誤修正級別',
  'qrcode.error.content.limit': '限制長度為',
  'qrcode.error.gen.failed': '生成失敗',
  'qrcode.ok': '好的',
}
