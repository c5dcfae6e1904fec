export default {
  'kit.copy': '复制',
  'kit.copied': '已复制',
  'kit.clipboard.unavailable': '浏览器的剪贴板不可用：{reason}',
  'kit.copy.failed': '复制失败',
  'kit.tips': '提示',
  'kit.clear': '清空',
  'kit.large': '大文本：只绘制可见的行。Ctrl+A 全选，输入和粘贴的内容追加到末尾。',
}
