// JSON ⇄ YAML page, English.
export default {
  'yaml.indent': 'Indent',
  'yaml.json.error': 'JSON error at line {line}, column {column}: {detail}',
  'yaml.yaml.error': 'YAML error at line {line}, column {column}: {detail}',
  'yaml.error': 'Conversion failed',
}
