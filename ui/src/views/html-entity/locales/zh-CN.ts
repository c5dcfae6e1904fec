// HTML entities page, simplified Chinese.
export default {
  'html.encode': '编码',
  'html.decode': '解码',
  'html.scope': '要编码的字符',
  'html.scope.special': '仅特殊字符',
  'html.scope.nonAscii': '包括非 ASCII 字符',
  'html.input': '请输入文本',
  'html.output': '这里是结果',
  'html.error': '转换失败',
}
