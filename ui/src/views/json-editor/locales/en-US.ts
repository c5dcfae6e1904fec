// JSON editor page, English.
export default {
  'json.example': 'Simple',
  'json.remove-escape': 'Remove Escape',
  'json.escape': 'Escape',
  'json.clipboard': 'Clipboard',
  'json.compress': 'Compress',
  'json.format': 'Format',
}
