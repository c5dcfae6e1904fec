// XML editor page, simplified Chinese.
export default {
  'xml.example': '示例',
  'xml.remove-escape': '去转义',
  'xml.escape': '转义',
  'xml.clipboard': '剪贴板',
  'xml.compress': '压缩',
  'xml.format': '格式化',
}
