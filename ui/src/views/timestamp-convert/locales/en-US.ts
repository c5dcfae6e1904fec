// Timestamp converter page, English.
export default {
  'date.timestamp.label': 'Timestamp',
  'date.timestamp.label.time': 'Time string',
  'date.timestamp.label.error': 'Invalid input',
  'date.timestamp.current': 'Current timestamp',
  'date.timestamp.current.time': 'Current time',
  'date.timestamp.millisecond': 'Millisecond',
  'date.timestamp.second': 'Second',
  'date.timestamp.time': 'Time',
  'date.timestamp.date': 'Date',
  'date.timestamp.day': 'Day',
  'date.timestamp.week': 'Week',
  'date.timestamp.copy.success': 'Copy success',
  'date.timestamp.copy.error': 'Copy error',
}
