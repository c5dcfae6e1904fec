// URL encoder page, simplified Chinese.
export default {
  'base64.encode': '编码',
  'base64.decode': '解码',
  'url.input': '输入需要编码/解码的文本',
  'url.output': '这里是转码后的文本',
  'url.enc.error': '编码失敗',
  'url.dec.error': '解码失敗',
}
