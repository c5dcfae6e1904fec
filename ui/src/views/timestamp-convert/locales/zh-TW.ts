// Timestamp converter page, traditional Chinese.
export default {
  'date.timestamp.label': '時間戳',
  'date.timestamp.label.time': '時間字串',
  'date.timestamp.label.error': '無效輸入',
  'date.timestamp.current': '當前時間戳',
  'date.timestamp.current.time': '當前時間',
  'date.timestamp.millisecond': '毫秒',
  'date.timestamp.second': '秒',
  'date.timestamp.time': '時間',
  'date.timestamp.date': '日期',
  'date.timestamp.day': '天數',
  'date.timestamp.week': '週數',
  'date.timestamp.copy.success': '複製成功',
  'date.timestamp.copy.error': '複製失敗',
}
