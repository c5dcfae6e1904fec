import { describe, expect, it } from 'vitest'
import { INITIAL_EXPRESSION, expressionFromFields, nextRuns, parseToFields, runListText, shortenField } from './cron'

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i)

describe('field shortening', () => {
  it.each([
    [[], 60, '*'],
    [range(0, 59), 60, '*'],
    [range(0, 7), 8, '*'],
    [[10], 60, '10'],
    [['L'], 31, 'L'],
    [range(1, 5), 8, '1-5'],
    [range(0, 6), 8, '0-6'],
    [[0, 15, 30, 45], 60, '0,15,30,45'],
    [[1, 2, 4], 31, '1,2,4'],
    [[1, 'L'], 31, '1,L'],
  ])('writes %j (size %d) as %s', (values, size, text) => {
    expect(shortenField(values, size)).toBe(text)
  })
})

describe('parse to and from the fields', () => {
  it.each([
    [INITIAL_EXPRESSION, ['*', '10', '*', '23', '*', '*']],
    ['0 12 * * *', ['0', '0', '12', '*', '*', '*']],
    ['* * * * * 7', ['*', '*', '*', '*', '*', '0']],
    ['0 0 12 ? JAN-MAR MON#2', ['0', '0', '12', '*', '1-3', '1#2']],
    ['0 0 0 * * SUN#1', ['0', '0', '0', '*', '*', '0#1']],
    ['* * * L * 5L', ['*', '*', '*', 'L', '*', '5L']],
    ['@weekly', ['0', '0', '0', '*', '*', '0']],
  ])('parses %j to the fields %j', (expression, fields) => {
    expect(parseToFields(expression)).toEqual({ ok: true, value: fields })
  })

  it.each([
    [['*', '0/15', '*', '*', '*', '*'], '* 0,15,30,45 * * * *'],
    [['0', '0', '9', '*', '*', '1-5'], '0 0 9 * * 1-5'],
    [['0', '0', '9', '*', '*', 'MON-FRI'], '0 0 9 * * 1-5'],
    [['0', '*/20', '*', '*', 'jan,Jul', '*'], '0 0,20,40 * * 1,7 *'],
    [['0', '0', '0', '*', '*', 'mon#3'], '0 0 0 * * 1#3'],
  ])('builds %j into %j', (fields, expression) => {
    expect(expressionFromFields(fields)).toEqual({ ok: true, value: expression })
  })

  it.each([
    ['1 2 3 4 5 6 7', 'Invalid cron expression'],
    ['60 * * * * *', 'Constraint error, got value 60 expected range 0-59'],
    ['* * * 31 2 *', 'Invalid explicit day of month definition'],
    ['foo', 'Validation error, cannot resolve alias "foo"'],
  ])('reports the library message for %j', (expression, message) => {
    expect(parseToFields(expression)).toEqual({ ok: false, error: message })
  })
})

describe('next runs', () => {
  it('lists 29 local times strictly after now, on the 23rd at minute 10', () => {
    const now = new Date(2024, 0, 23, 9, 10, 30)
    const { lines, error } = nextRuns(INITIAL_EXPRESSION, now)
    expect(error).toBeUndefined()
    expect(lines).toHaveLength(29)
    expect(lines![0]).toBe('2024-01-23 09:10:31')
    expect(lines![28]).toBe('2024-01-23 09:10:59')
    for (const line of lines!) expect(line).toMatch(/^\d{4}-\d{2}-23 \d{2}:10:\d{2}$/)
  })

  it('keeps the list on a parse error and the times found before a search failure', () => {
    expect(nextRuns('1 2 3 4 5 6 7')).toEqual({ error: 'Invalid cron expression' })
    // A fifth Monday in February occurs only once in 28 years.
    const { lines, error } = nextRuns('0 0 0 * 2 1#5', new Date(2043, 0, 1), 3)
    expect(lines).toEqual(['2044-02-29 00:00:00', '2072-02-29 00:00:00'])
    expect(error).toBeTruthy()
  })

  it('writes one time per line, each ending with a line feed', () => {
    expect(runListText(['a', 'b'])).toBe('a\nb\n')
    expect(runListText([])).toBe('')
  })
})
