// JSON editor page, simplified Chinese.
export default {
  'json.example': '示例',
  'json.remove-escape': '去转义',
  'json.escape': '转义',
  'json.clipboard': '剪贴板',
  'json.compress': '压缩',
  'json.format': '格式化',
}
