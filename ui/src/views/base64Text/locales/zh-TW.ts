// Base64 text page, traditional Chinese.
export default {
  'base64.encode': '編碼',
  'base64.decode': '解碼',
  'base64.input': '輸入需要編碼/解碼的文本',
  'base64.output': '這裡是轉碼後的文本',
  'base64.enc.error': '編碼失敗',
  'base64.dec.error': '解碼失敗',
}
