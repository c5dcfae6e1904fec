import { describe, expect, it } from 'vitest'
import { moveEntry } from './menuOrder'
import { settingTabOf } from './open'

describe('moveEntry', () => {
  const list = ['a', 'b', 'c', 'd']
  it.each([
    ['a', 'c', -1, ['b', 'a', 'c', 'd']],
    ['a', 'c', 0, ['b', 'a', 'c', 'd']],
    ['a', 'c', 1, ['b', 'c', 'a', 'd']],
    ['d', 'a', -1, ['d', 'a', 'b', 'c']],
    ['d', 'a', 1, ['a', 'd', 'b', 'c']],
    ['b', 'd', 1, ['a', 'c', 'd', 'b']],
    ['b', 'b', 1, ['a', 'b', 'c', 'd']],
    ['x', 'a', 1, ['a', 'b', 'c', 'd']],
  ])('%s dropped at %s (%i)', (dragged, target, position, expected) => {
    expect(moveEntry(list, dragged, target, position)).toEqual(expected)
  })
})

describe('settingTabOf', () => {
  it.each([
    ['integration', 'integration'],
    ['about', 'about'],
    ['nope', 'general'],
    [undefined, 'general'],
  ])('%s → %s', (name, tab) => {
    expect(settingTabOf(name)).toBe(tab)
  })
})
