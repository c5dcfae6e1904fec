// HTML entities page, traditional Chinese.
export default {
  'html.encode': '編碼',
  'html.decode': '解碼',
  'html.scope': '要編碼的字元',
  'html.scope.special': '僅特殊字元',
  'html.scope.nonAscii': '包括非 ASCII 字元',
  'html.input': '請輸入文字',
  'html.output': '這裡是結果',
  'html.error': '轉換失敗',
}
