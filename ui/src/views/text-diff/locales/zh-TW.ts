// Text diff page, traditional Chinese.
export default {
  'text.ignore-whitespace': '忽略空白字符',
  'text.split-panel': '分割面板',
  'text.too-large': '單側超過 {size} MB 的文本不進行對比，僅並排顯示；兩側文本均保持原樣。',
}
