import { describe, expect, it } from 'vitest'
import { fontClasses, isDarkState } from './theme'

describe('isDarkState', () => {
  it.each([
    ['auto', true, 'light', true],
    ['auto', false, 'light', false],
    ['auto', false, 'dark', true],
    ['dark', false, 'light', true],
    ['light', true, 'light', false],
    ['light', false, 'dark', true],
    [undefined, false, 'dark', true],
  ])('mode %s, system dark %s, theme %s → %s', (mode, system, theme, expected) => {
    expect(isDarkState(mode, system, theme)).toBe(expected)
  })
})

describe('fontClasses', () => {
  it.each([
    ['hei', ['heti', 'heti--hei']],
    ['song', ['heti', 'heti--song']],
    ['kai', ['heti', 'heti--kai']],
    ['default', []],
    ['', []],
    [undefined, []],
  ])('%s → %j', (font, expected) => {
    expect(fontClasses(font)).toEqual(expected)
  })
})
