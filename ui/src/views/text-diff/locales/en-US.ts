// Text diff page, English.
export default {
  'text.ignore-whitespace': 'Ignore Whitespace',
  'text.split-panel': 'Split Panel',
}
