// Currency converter page, English.
export default {
  'currency.inputNumber': 'Please input the number you want to convert',
  'currency.selectAll': 'Select All',
  'currency.convert': 'Convert',
  'currency.currency': 'Currency',
  'currency.rate': 'Rate',
  'currency.result': 'Result',
  'currency.convertFailed': 'Convert Failed',
}
