// Text diff page, traditional Chinese.
export default {
  'text.ignore-whitespace': '忽略空白字符',
  'text.split-panel': '分割面板',
}
