// SQL editor page, traditional Chinese.
export default {
  'sql.keyword.uppercase': '關鍵詞大寫',
  'sql.alias.align': '別名對齊',
  'sql.example': '示例',
  'sql.clipboard': '剪貼板',
  'sql.compression': '壓縮',
  'sql.beautify': '美化',
  'sql.compression.failed': '壓縮失敗',
  'sql.too.long': '已在 {seconds} 秒後停止，文本太長，無法在此格式化',
}
