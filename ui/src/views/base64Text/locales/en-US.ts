// Base64 text page, English.
export default {
  'base64.encode': 'Encode',
  'base64.decode': 'Decode',
  'base64.input': 'Input the text to encode/decode',
  'base64.output': 'Here is the encoded/decoded text',
  'base64.enc.error': 'Encode failed',
  'base64.dec.error': 'Decode failed',
}
