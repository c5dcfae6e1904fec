import { describe, expect, it } from 'vitest'
import {
  INITIAL_SOURCE,
  SHOWN_CHARS,
  shownText,
  INITIAL_TARGETS,
  INITIAL_VALUE,
  RADICES,
  convertRows,
  radixOptions,
  readValue,
  writeValue,
} from './baseConvert'

const convert = (value: string, from: number, to: number) => writeValue(readValue(value, from), to)

describe('radix options', () => {
  it('offers 35 radices labelled without a space', () => {
    const options = radixOptions('Base')
    expect(options).toHaveLength(35)
    expect(RADICES[0]).toBe(2)
    expect(RADICES[34]).toBe(36)
    expect(options.find((o) => o.value === 16)?.label).toBe('16Base')
  })
})

describe('conversion', () => {
  it('converts the initial value into the initial radices', () => {
    expect(convertRows(INITIAL_VALUE, INITIAL_SOURCE, INITIAL_TARGETS)).toEqual([
      { radix: 2, text: '1111101000' },
      { radix: 8, text: '1750' },
      { radix: 10, text: '1000' },
      { radix: 16, text: '3e8' },
      { radix: 32, text: 'v8' },
    ])
  })

  it('keeps the table for an empty value and empties it for no targets', () => {
    expect(convertRows('', 10, [2])).toBeUndefined()
    expect(convertRows('5', 10, [])).toEqual([])
  })

  it.each([
    // value, from, to, text
    ['FF', 16, 10, '255'],
    ['ff', 16, 10, '255'],
    ['fF', 16, 10, 'NaN'],
    ['G', 16, 10, 'NaN'],
    ['2', 2, 10, 'NaN'],
    ['0x1f', 10, 10, '31'],
    ['0X1F', 10, 10, '31'],
    ['-0x1f', 10, 10, '-31'],
    ['0b101', 10, 10, '5'],
    ['0o17', 10, 10, '15'],
    ['0x1f', 16, 10, '31'],
    ['0b1', 16, 10, '177'], // b is a hexadecimal digit: the prefix does not name radix 16
    ['0b101', 2, 10, '5'],
    ['0x10', 8, 10, 'NaN'],
    ['0x', 10, 10, 'NaN'],
    ['0x', 36, 10, '33'],
    ['0.1', 2, 10, '0.5'],
    ['.1', 2, 10, '0.5'],
    ['1.', 2, 10, '1'],
    ['.', 2, 10, 'NaN'],
    ['1.2.3', 10, 10, 'NaN'],
    [' +12 ', 10, 10, '12'],
    ['--1', 10, 10, 'NaN'],
    ['1 000', 10, 10, 'NaN'],
    ['1e3', 10, 2, '1111101000'],
    ['1E-2', 10, 10, '0.01'],
    ['1e3', 16, 10, '483'],
    ['2.5e-1', 10, 10, '0.25'],
    ['1e-21', 10, 10, '0'],
    ['5e-21', 10, 10, '0.00000000000000000001'],
    ['0.000000000000000000014999', 10, 10, '0.00000000000000000001'],
    ['-0.000000000000000000005', 10, 10, '-0.00000000000000000001'],
    ['0.1', 10, 3, '0.00220022002200220022'],
    ['0.1', 3, 10, '0.33333333333333333333'],
    ['0.99999999999999999999', 10, 2, '1'],
    ['-5', 10, 2, '-101'],
    ['-255', 10, 16, '-ff'],
    ['-0', 10, 2, '0'],
    ['-0.000000000000000000001', 10, 10, '0'],
    ['Infinity', 10, 2, 'Infinity'],
    ['-Infinity', 16, 8, '-Infinity'],
    ['+Infinity', 2, 10, 'Infinity'],
    ['NaN', 36, 10, 'NaN'],
    ['infinity', 36, 10, '1461559270678'],
    ['1e10000001', 10, 2, 'Infinity'],
    ['-1e99999999999999999999', 10, 10, '-Infinity'],
    ['1e-99999999999999999999', 10, 10, '0'],
    ['zz', 36, 10, '1295'],
    ['ZZ', 36, 2, '10100001111'],
    ['٣', 10, 10, 'NaN'],
  ])('reads %j in radix %d and writes radix %d as %j', (value, from, to, text) => {
    expect(convert(value, from, to)).toBe(text)
  })

  it('converts a 100-digit value exactly to every radix and back', () => {
    const value = 2n ** 332n // 100 decimal digits
    const decimal = value.toString()
    expect(decimal).toHaveLength(100)
    expect(convert(decimal, 10, 2)).toBe(`1${'0'.repeat(332)}`)
    expect(convert(decimal, 10, 16)).toBe(`1${'0'.repeat(83)}`)
    expect(convert(decimal, 10, 32)).toBe(`4${'0'.repeat(66)}`)
    const mixed = `${'9876543210'.repeat(10)}.${'12345678901234567891'}`
    for (const radix of RADICES) {
      const written = convert(decimal, 10, radix)
      expect(convert(written, radix, 10), `radix ${radix}`).toBe(decimal)
      expect(convert(convert(mixed, 10, radix), radix, 10).split('.')[0], `radix ${radix}`).toBe(mixed.split('.')[0])
    }
    expect(convert(mixed, 10, 10)).toBe(mixed)
  })

  it('converts a 10,000-digit value into every radix', () => {
    const digits = '7'.repeat(10_000)
    const rows = convertRows(digits, 10, RADICES)!
    expect(rows[0].text).toBe(BigInt(digits).toString(2))
    expect(convert(rows[34].text, 36, 10)).toBe(digits)
    expect(convert(rows[5].text, 7, 10)).toBe(digits)
  })
})

describe('shown text', () => {
  it('shows short values whole and cuts long ones with an ellipsis', () => {
    expect(shownText('3e8')).toBe('3e8')
    const edge = '1'.repeat(SHOWN_CHARS)
    expect(shownText(edge)).toBe(edge)
    expect(shownText(`${edge}23`)).toBe(`${edge}…`)
  })
})
