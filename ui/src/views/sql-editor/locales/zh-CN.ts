// SQL editor page, simplified Chinese.
export default {
  'sql.keyword.uppercase': '关键词大写',
  'sql.alias.align': '别名对齐',
  'sql.example': '示例',
  'sql.clipboard': '剪贴板',
  'sql.compression': '压缩',
  'sql.beautify': '美化',
  'sql.compression.failed': '压缩失败',
  'sql.too.long': '已在 {seconds} 秒后停止，文本太长，无法在此格式化',
}
