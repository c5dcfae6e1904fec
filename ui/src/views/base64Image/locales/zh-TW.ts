// Base64 image page, traditional Chinese.
export default {
  'base64.raw': '原始',
  'base64.data': '數據',
  'base64.import': '導入',
  'base64.save': '保存',
  'base64.drag': '拖入文件解碼',
}
