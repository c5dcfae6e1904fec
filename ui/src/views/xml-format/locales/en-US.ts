// XML editor page, English.
export default {
  'xml.example': 'Simple',
  'xml.remove-escape': 'Remove Escape',
  'xml.escape': 'Escape',
  'xml.clipboard': 'Clipboard',
  'xml.compress': 'Compress',
  'xml.format': 'Format',
}
