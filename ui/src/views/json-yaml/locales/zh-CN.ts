// JSON ⇄ YAML page, simplified Chinese.
export default {
  'yaml.indent': '缩进',
  'yaml.json.error': 'JSON 错误，第 {line} 行第 {column} 列：{detail}',
  'yaml.yaml.error': 'YAML 错误，第 {line} 行第 {column} 列：{detail}',
  'yaml.error': '转换失败',
}
