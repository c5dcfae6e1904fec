export default {
  'kit.copy': '複製',
  'kit.copied': '已複製',
  'kit.clipboard.unavailable': '瀏覽器的剪貼簿不可用：{reason}',
  'kit.copy.failed': '複製失敗',
  'kit.tips': '提示',
  'kit.clear': '清空',
  'kit.large': '大文字：只繪製可見的行。Ctrl+A 全選，輸入和貼上的內容追加到末尾。',
}
