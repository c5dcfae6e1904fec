// JSON editor page, traditional Chinese.
export default {
  'json.example': '示例',
  'json.remove-escape': '去轉義',
  'json.escape': '轉義',
  'json.clipboard': '剪貼板',
  'json.compress': '壓縮',
  'json.format': '格式化',
}
