// URL encoder page, traditional Chinese.
export default {
  'base64.encode': '編碼',
  'base64.decode': '解碼',
  'url.input': '輸入需要編碼/解碼的文本',
  'url.output': '這裡是轉碼後的文本',
  'url.enc.error': '編碼失敗',
  'url.dec.error': '解碼失敗',
}
