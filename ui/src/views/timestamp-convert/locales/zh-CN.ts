// Timestamp converter page, simplified Chinese.
export default {
  'date.timestamp.label': '时间戳',
  'date.timestamp.label.time': '时间字符串',
  'date.timestamp.label.error': '无效输入',
  'date.timestamp.current': '当前时间戳',
  'date.timestamp.current.time': '当前时间',
  'date.timestamp.millisecond': '毫秒',
  'date.timestamp.second': '秒',
  'date.timestamp.time': '时间',
  'date.timestamp.date': '日期',
  'date.timestamp.day': '天数',
  'date.timestamp.week': '周数',
  'date.timestamp.copy.success': '复制成功',
  'date.timestamp.copy.error': '复制失败',
}
