// JSON ⇄ YAML page, traditional Chinese.
export default {
  'yaml.indent': '縮排',
  'yaml.json.error': 'JSON 錯誤，第 {line} 行第 {column} 欄：{detail}',
  'yaml.yaml.error': 'YAML 錯誤，第 {line} 行第 {column} 欄：{detail}',
  'yaml.error': '轉換失敗',
}
