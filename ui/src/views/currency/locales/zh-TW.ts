// Currency converter page, traditional Chinese.
export default {
  'currency.inputNumber': '請輸入想要轉換對的數字',
  'currency.selectAll': '全選',
  'currency.convert': '轉換',
  'currency.currency': '貨幣',
  'currency.rate': '匯率',
  'currency.result': '匯算結果',
  'currency.convertFailed': '轉換失敗',
}
