// XML editor page, traditional Chinese.
export default {
  'xml.example': '示例',
  'xml.remove-escape': '去轉義',
  'xml.escape': '轉義',
  'xml.clipboard': '剪貼板',
  'xml.compress': '壓縮',
  'xml.format': '格式化',
}
