// Cron parser page, simplified Chinese.
export default {
  'cron.run': '运行',
  'cron.from-ui': '从 UI 解析',
  'cron.to-ui': '解析到 UI',
  'cron.second': '秒',
  'cron.minute': '分钟',
  'cron.hour': '小时',
  'cron.day': '日',
  'cron.month': '月',
  'cron.week': '星期',
  'cron.second.tip': '可选值：0 至 59, 例如：0、0,1,2、0-2',
  'cron.minute.tip': '可选值：0 至 59, 例如：0、0,1,2、0-2',
  'cron.hour.tip': '可选值：0 至 23, 例如：0、0,1,2、0-2',
  'cron.day.tip': '可选值：1 至 31, 例如：0、0,1,2、0-2',
  'cron.month.tip': '可选值：1 至 12, 例如：0、0,1,2、0-2',
  'cron.week.tip': '可选值：0 至 7, 例如：0、0,1,2、0-2',
}
