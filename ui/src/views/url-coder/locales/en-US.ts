// URL encoder page, English.
export default {
  'base64.encode': 'Encode',
  'base64.decode': 'Decode',
  'url.input': 'Input the text to encode/decode',
  'url.output': 'Here is the encoded/decoded text',
  'url.enc.error': 'Encoding failed',
  'url.dec.error': 'Decoding failed',
}
