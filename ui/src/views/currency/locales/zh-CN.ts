// Currency converter page, simplified Chinese.
export default {
  'currency.inputNumber': '请输入想要转换对的数字',
  'currency.selectAll': '全选',
  'currency.convert': '转换',
  'currency.currency': '货币',
  'currency.rate': '汇率',
  'currency.result': '汇算结果',
  'currency.convertFailed': '转换失败',
}
