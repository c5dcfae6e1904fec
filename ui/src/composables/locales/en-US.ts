export default {
  'kit.copy': 'Copy',
  'kit.copied': 'Copied',
  'kit.clipboard.unavailable': "The browser's clipboard is not available: {reason}",
  'kit.copy.failed': 'Copy failed',
  'kit.tips': 'Tips',
  'kit.clear': 'Clear',
  'kit.large': 'Large text: only the visible rows are drawn. Ctrl+A selects all, typing and pasting add at the end.',
}
