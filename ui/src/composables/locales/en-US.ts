export default {
  'kit.copy': 'Copy',
  'kit.copied': 'Copied',
  'kit.copy.failed': 'Copy failed',
  'kit.tips': 'Tips',
  'kit.clear': 'Clear',
  'kit.large': 'Large text: only the visible rows are drawn. Ctrl+A selects all, typing and pasting add at the end.',
}
