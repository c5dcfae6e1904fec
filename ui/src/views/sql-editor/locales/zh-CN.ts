// SQL editor page, simplified Chinese.
export default {
  'sql.keyword.uppercase': '关键词大写',
  'sql.alias.align': '别名对齐',
  'sql.example': '示例',
  'sql.clipboard': '剪贴板',
  'sql.compression': '压缩',
  'sql.beautify': '美化',
  'sql.compression.failed': '压缩失败',
}
