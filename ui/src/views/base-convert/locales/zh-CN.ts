// Base converter page, simplified Chinese.
export default {
  'math.base-convert.base': '进制',
  'math.base-convert.value': '值',
  'math.base-convert.target': '请输入想要转换对的数字',
  'math.base-convert.selectAll': '全选',
}
