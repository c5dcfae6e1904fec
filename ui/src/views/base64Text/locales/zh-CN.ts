// Base64 text page, simplified Chinese.
export default {
  'base64.encode': '编码',
  'base64.decode': '解码',
  'base64.input': '输入需要编码/解码的文本',
  'base64.output': '这里是转码后的文本',
  'base64.enc.error': '编码失敗',
  'base64.dec.error': '解码失敗',
}
