// Base64 image page, simplified Chinese.
export default {
  'base64.raw': '原始',
  'base64.data': '数据',
  'base64.import': '导入',
  'base64.save': '保存',
  'base64.drag': '拖入文件解码',
  'base64.image.text': '图片的 Base64 文本',
  'base64.image.picture': '解码后的图片',
}
