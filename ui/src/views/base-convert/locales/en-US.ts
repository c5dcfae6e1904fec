// Base converter page, English.
export default {
  'math.base-convert.base': 'Base',
  'math.base-convert.value': 'Value',
  'math.base-convert.target': 'Please enter the number you want to convert',
  'math.base-convert.selectAll': 'Select All',
}
