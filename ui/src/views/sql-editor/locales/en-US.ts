// SQL editor page, English.
export default {
  'sql.keyword.uppercase': 'Keyword uppercase',
  'sql.alias.align': 'Alias align',
  'sql.example': 'Example',
  'sql.clipboard': 'Clipboard',
  'sql.compression': 'Compression',
  'sql.beautify': 'Beautify',
  'sql.compression.failed': 'Compression failed',
  'sql.too.long': 'stopped after {seconds} s, the text is too long to format here',
}
