import { describe, expect, it } from 'vitest'
import { matchShortcut, matchesShortcut, type KeyPress } from './shortcuts'

const press = (key: string, held: Partial<Omit<KeyPress, 'key'>> = {}): KeyPress => ({
  key,
  metaKey: false,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  ...held,
})

describe('shortcuts', () => {
  it.each([
    [['meta', ','], press(',', { metaKey: true }), true],
    [['meta', ','], press(',', { metaKey: true, shiftKey: true }), true],
    [['meta', ','], press(','), false],
    [['meta', ','], press(',', { ctrlKey: true }), false],
    [['meta', ','], press('.', { metaKey: true }), false],
    [['ctrl', 'shift', 'k'], press('K', { ctrlKey: true, shiftKey: true }), true],
    [['ctrl', 'shift', 'k'], press('k', { ctrlKey: true }), false],
    [['F1'], press('F1'), true],
    [['F1'], press('F2'), false],
    [['hyper', 'x'], press('x'), false],
    [[], press('x'), false],
  ])('%j matches %j: %s', (keys, keyPress, expected) => {
    expect(matchesShortcut(keys, keyPress)).toBe(expected)
  })

  it('meta+"," opens the settings', () => {
    expect(matchShortcut(press(',', { metaKey: true }))).toBe('openSetting')
    expect(matchShortcut(press(',', { ctrlKey: true }))).toBeUndefined()
  })
})
