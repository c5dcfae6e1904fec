// Base64 image page, English.
export default {
  'base64.raw': 'Raw',
  'base64.data': 'Data',
  'base64.import': 'Import',
  'base64.save': 'Save',
  'base64.drag': 'Drag file to decode',
  'base64.image.text': 'Base64 text of the picture',
  'base64.image.picture': 'The decoded picture',
}
