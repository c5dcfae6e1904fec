// Symmetric encryption page, English.
export default {
  'sym.algo': 'Algorithm',
  'sym.mode': 'Mode',
  'sym.keyLen': 'KeyLen',
  'sym.bit': 'bit',
  'sym.fillMode': 'FillMode',
  'sym.l_key': 'Key',
  'sym.key': 'Enter Password',
  'sym.l_iv': 'IV',
  'sym.iv': 'iv offset, ECB mode does not need',
  'sym.inputType': 'InputType',
  'sym.outputType': 'OutputType',
  'sym.input': 'Input the text to encode/decode',
  'sym.output': 'Here is the encoded/decoded text',
  'sym.encrypt': 'Encrypt',
  'sym.decrypt': 'Decrypt',
  'sym.enc.error': 'Encryption failed',
  'sym.dec.error': 'Decryption failed',
  'sym.tips': 'Tips',
  'sym.tips.key':
    'Key, if it is less than the number of bits of the selected key length, it will be automatically padded with 0, and it will be truncated if it exceeds',
  'sym.tips.iv':
    'iv offset, if it is less than the number of bits of the selected key length, it will be automatically padded with 0, and it will be truncated if it exceeds',
}
