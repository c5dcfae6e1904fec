// Text diff page, simplified Chinese.
export default {
  'text.ignore-whitespace': '忽略空白字符',
  'text.split-panel': '分割面板',
  'text.too-large': '单侧超过 {size} MB 的文本不进行对比，仅并排显示；两侧文本均保持原样。',
}
