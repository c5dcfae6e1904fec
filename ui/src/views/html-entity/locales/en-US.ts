// HTML entities page, English.
export default {
  'html.encode': 'Encode',
  'html.decode': 'Decode',
  'html.scope': 'Characters to encode',
  'html.scope.special': 'Special characters only',
  'html.scope.nonAscii': 'Also non-ASCII',
  'html.input': 'Input the text',
  'html.output': 'Here is the result',
  'html.error': 'Conversion failed',
}
