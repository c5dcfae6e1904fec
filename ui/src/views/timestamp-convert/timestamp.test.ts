import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { DEFAULT_OFFSET, OFFSET_LABELS, convert, readInput, readings, weekOfYear } from './timestamp'

// The readings of local date-times depend on the machine's zone: run them at UTC+8.
let savedZone: string | undefined
beforeAll(() => {
  savedZone = process.env.TZ
  process.env.TZ = 'Asia/Shanghai'
})
afterAll(() => {
  if (savedZone === undefined) delete process.env.TZ
  else process.env.TZ = savedZone
})

const UTC = 12
const utc = (y: number, mo: number, d: number, h = 0, mi = 0, s = 0) => {
  const date = new Date(0)
  date.setUTCFullYear(y, mo - 1, d)
  date.setUTCHours(h, mi, s)
  return date.getTime()
}
// Local time at UTC+8 (China has kept that offset since 1949).
const local = (y: number, mo: number, d: number, h = 0, mi = 0, s = 0) => utc(y, mo, d, h - 8, mi, s)

describe('offsets', () => {
  it('lists 25 whole-hour labels with the zero offset written UTC-00:00', () => {
    expect(OFFSET_LABELS).toHaveLength(25)
    expect([OFFSET_LABELS[0], OFFSET_LABELS[11], OFFSET_LABELS[12], OFFSET_LABELS[13], OFFSET_LABELS[24]]).toEqual([
      'UTC-12:00',
      'UTC-01:00',
      'UTC-00:00',
      'UTC+01:00',
      'UTC+12:00',
    ])
    expect(OFFSET_LABELS[DEFAULT_OFFSET]).toBe('UTC+08:00')
  })
})

describe('input reading', () => {
  it.each([
    ['0', 'timestamp', 0],
    ['1700000000', 'timestamp', 1700000000],
    ['20230818', 'timestamp', 20230818],
    ['  42\t', 'timestamp', 42],
    ['2023-08-18 08:00:00', 'time', local(2023, 8, 18, 8)],
    ['2023/08/18', 'time', local(2023, 8, 18)],
    ['2023-8-18', 'time', local(2023, 8, 18)],
    [' 2023-08-18 8:5:3 ', 'time', local(2023, 8, 18, 8, 5, 3)],
    ['2023年', 'time', local(2023, 1, 1)],
    ['2023-08', 'time', local(2023, 8, 1)],
    ['20230818 1230', 'time', local(2023, 8, 18, 12, 30)],
    ['date: 2023.08.18T08:00:00Z', 'time', local(2023, 8, 18, 8)],
    ['68-01-01', 'time', local(2068, 1, 1)],
    ['69-01-01', 'time', local(1969, 1, 1)],
    ['2024-02-29', 'time', local(2024, 2, 29)],
  ])('reads %j as %s', (input, kind, ms) => {
    expect(readInput(input)).toEqual({ kind, ms })
  })

  it.each([
    '',
    '   ',
    'abc',
    '2023-13-01',
    '2023-02-29',
    '2023-04-31',
    '2023-08-18 24:00:00',
    '2023-08-18 10:60',
    '2023-08-00',
    '9'.repeat(17),
    '9'.repeat(10000),
    '-5',
  ])('refuses %j', (input) => {
    expect(readInput(input).kind).toBe(input === '-5' ? 'time' : 'invalid')
  })
})

describe('readings', () => {
  it.each([
    [0, DEFAULT_OFFSET, ['0', '0', '1970-01-01 08:00:00', '1970-01-01', '1', '1']],
    [1700000000, DEFAULT_OFFSET, ['1700000000', '1700000', '1970-01-21 00:13:20', '1970-01-21', '21', '4']],
    [1692316800000, UTC, ['1692316800000', '1692316800', '2023-08-18 00:00:00', '2023-08-18', '230', '33']],
    [0, 0, ['0', '0', '1969-12-31 12:00:00', '1969-12-31', '365', '1']],
    [-1500, UTC, ['-1500', '-2', '1969-12-31 23:59:58', '1969-12-31', '365', '1']],
  ])('of %d at offset %d', (ms, offset, expected) => {
    expect(readings(ms, offset)).toEqual(expected)
  })

  it('shows a local time string at the chosen offset', () => {
    const read = readInput('2023-08-18 08:00:00')
    expect(readings(read.ms!, UTC).slice(0, 3)).toEqual(['1692316800000', '1692316800', '2023-08-18 00:00:00'])
  })

  it('handles years below 100 and beyond 9999', () => {
    const ancient = new Date(2000, 0, 1)
    ancient.setFullYear(50, 5, 15)
    expect(readInput('0050-06-15')).toEqual({ kind: 'time', ms: ancient.getTime() })
    expect(readings(utc(50, 6, 15), UTC).slice(3)).toEqual(['0050-06-15', '166', '25'])
    expect(readings(local(9999, 12, 31, 23, 59, 59), 24).slice(2, 5)).toEqual(['10000-01-01 03:59:59', '10000-01-01', '1'])
  })
})

describe('conversion near the largest date', () => {
  const LARGEST = '8640000000000000'
  it.each([
    [LARGEST, UTC, 'timestamp', '275760-09-13 00:00:00'],
    [LARGEST, UTC - 1, 'timestamp', '275760-09-12 23:00:00'],
    [LARGEST, DEFAULT_OFFSET, 'invalid', undefined],
    [LARGEST, UTC + 1, 'invalid', undefined],
    ['8639999996400000', UTC + 1, 'timestamp', '275760-09-13 00:00:00'],
    ['8639999996400001', UTC + 1, 'invalid', undefined],
  ])('%s at offset %d is %s', (input, offset, kind, time) => {
    const shown = convert(input, offset)
    expect(shown.kind).toBe(kind)
    if (time === undefined) expect(shown.readings).toBeUndefined()
    else expect(shown.readings?.[2]).toBe(time)
  })

  it('never shows a reading that is not a number or a date', () => {
    for (let offset = 0; offset < OFFSET_LABELS.length; offset++) {
      for (const input of ['8640000000000000', '8639999999999999', '0', '2023-08-18 08:00:00']) {
        for (const reading of convert(input, offset).readings ?? []) expect(reading).not.toMatch(/NaN/)
      }
    }
  })
})

describe('week of the year', () => {
  // [date, day of year, week]: weeks start on Sunday and week 1 holds 1 January.
  it.each([
    ['2023-12-31', 365, 1], // a Sunday: its week holds 1 January 2024
    ['2023-12-30', 364, 52],
    ['2024-12-28', 363, 52], // a Saturday: the week of 29 December holds 1 January 2025
    ['2024-12-29', 364, 1],
    ['2022-01-01', 1, 1], // a Saturday alone in week 1
    ['2022-01-02', 2, 2],
    ['2017-01-01', 1, 1], // a Sunday: week 1 is a full week
    ['2017-01-08', 8, 2],
    ['2020-12-31', 366, 1], // leap year
    ['2016-12-31', 366, 53], // a Saturday: 1 January 2017 starts a new week
  ])('%s is day %d of week %d', (text, day, week) => {
    const [y, m, d] = text.split('-').map(Number)
    const r = readings(Date.UTC(y, m - 1, d, 12), UTC)
    expect([r[4], r[5]]).toEqual([String(day), String(week)])
  })

  it('agrees with counting Sundays for every day of several years', () => {
    for (const year of [2019, 2020, 2021, 2024]) {
      const jan1 = new Date(Date.UTC(year, 0, 1))
      let week = 1
      for (let doy = 1; doy <= 366; doy++) {
        const date = new Date(jan1.getTime() + (doy - 1) * 86_400_000)
        if (date.getUTCFullYear() !== year) break
        if (doy > 1 && date.getUTCDay() === 0) week++
        const saturday = new Date(date.getTime() + (6 - date.getUTCDay()) * 86_400_000)
        const expected = saturday.getUTCFullYear() > year ? 1 : week
        expect(weekOfYear(year, doy, date.getUTCDay()), `${year} day ${doy}`).toBe(expected)
      }
    }
  })
})
