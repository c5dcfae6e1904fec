// Cron parser page, traditional Chinese.
export default {
  'cron.run': '運行',
  'cron.from-ui': '從 UI 解析',
  'cron.to-ui': '解析到 UI',
  'cron.second': '秒',
  'cron.minute': '分鐘',
  'cron.hour': '小時',
  'cron.day': '日',
  'cron.month': '月',
  'cron.week': '星期',
  'cron.second.tip': '可選值：0 至 59, 例如：0、0,1,2、0-2',
  'cron.minute.tip': '可選值：0 至 59, 例如：0、0,1,2、0-2',
  'cron.hour.tip': '可選值：0 至 23, 例如：0、0,1,2、0-2',
  'cron.day.tip': '可選值：1 至 31, 例如：0、0,1,2、0-2',
  'cron.month.tip': '可選值：1 至 12, 例如：0、0,1,2、0-2',
  'cron.week.tip': '可選值：0 至 7, 例如：0、0,1,2、0-2',
}
