// Cron parser page, English.
export default {
  'cron.run': 'Run',
  'cron.from-ui': 'Parse from UI',
  'cron.to-ui': 'Parse to UI',
  'cron.second': 'Second',
  'cron.minute': 'Minute',
  'cron.hour': 'Hour',
  'cron.day': 'Day',
  'cron.month': 'Month',
  'cron.week': 'Week',
  'cron.second.tip': 'Optional values: 0 to 59, for example: 0, 1, 2, 0-2',
  'cron.minute.tip': 'Optional values: 0 to 59, for example: 0, 1, 2, 0-2',
  'cron.hour.tip': 'Optional values: 0 to 23, for example: 0, 1, 2, 0-2',
  'cron.day.tip': 'Optional values: 1 to 31, for example: 0, 1, 2, 0-2',
  'cron.month.tip': 'Optional values: 1 to 12, for example: 0, 1, 2, 0-2',
  'cron.week.tip': 'Optional values: 0 to 7, for example: 0, 1, 2, 0-2',
}
