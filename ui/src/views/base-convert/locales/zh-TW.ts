// Base converter page, traditional Chinese.
export default {
  'math.base-convert.base': '進制',
  'math.base-convert.value': '值',
  'math.base-convert.target': '請輸入想要轉換對的數字',
  'math.base-convert.selectAll': '全選',
}
