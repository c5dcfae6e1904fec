// Text diff page, English.
export default {
  'text.ignore-whitespace': 'Ignore Whitespace',
  'text.split-panel': 'Split Panel',
  'text.too-large': 'Texts over {size} MB a side are shown without comparing them; both texts are kept as they are.',
}
