// Base64 image page, traditional Chinese.
export default {
  'base64.raw': '原始',
  'base64.data': '數據',
  'base64.import': '導入',
  'base64.save': '保存',
  'base64.drag': '拖入文件解碼',
  'base64.image.text': '圖片的 Base64 文字',
  'base64.image.picture': '解碼後的圖片',
}
