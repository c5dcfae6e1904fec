import { describe, expect, it } from 'vitest'
import { LEFT_SAMPLE, RIGHT_SAMPLE, comparisonBudget, offeredLanguages } from './diff'

describe('text diff', () => {
  it('the samples differ on lines 2, 3, 5 and 6, line 2 only by a trailing space', () => {
    const left = LEFT_SAMPLE.split('\n')
    const right = RIGHT_SAMPLE.split('\n')
    expect([left.length, right.length]).toEqual([7, 7])
    expect(left.map((l, i) => (l === right[i] ? 0 : i + 1)).filter(Boolean)).toEqual([2, 3, 5, 6])
    expect(left[1].trimEnd()).toBe(right[1])
  })

  it('leaves out only the freemarker2 variants', () => {
    expect(offeredLanguages(['plaintext', 'freemarker2', 'freemarker2.tag-auto.interpolation-dollar', 'go'])).toEqual([
      'plaintext',
      'freemarker2',
      'go',
    ])
  })

  it.each([
    ['two short sides', 7_000, 200_000, 1000],
    ['a long side against a short one', 20e6, 200, 1000],
    ['two sides of 2 MB', 2e6, 2.1e6, 1600],
    ['two sides of 20 MB', 20e6, 20e6, 7000],
    ['sides beyond the limit', 30e6, 40e6, 10_000],
  ])('gives the comparison of %s its time', (_, left, right, ms) => {
    expect(comparisonBudget(left, right)).toBe(ms)
    expect(comparisonBudget(right, left)).toBe(ms)
  })
})
