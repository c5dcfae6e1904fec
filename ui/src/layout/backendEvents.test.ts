import { describe, expect, it } from 'vitest'
import { notifyPage, silenceOf } from './backendEvents'

describe('notifyPage', () => {
  it.each([
    ['{"page":"regex"}', 'regex'],
    [{ page: 'json-editor' }, 'json-editor'],
    ['', undefined],
    [undefined, undefined],
    ['not json', undefined],
    ['{"page":""}', undefined],
    ['{"page":42}', undefined],
    ['[]', undefined],
  ])('%j → %j', (argument, expected) => {
    expect(notifyPage(argument)).toBe(expected)
  })
})

describe('silenceOf', () => {
  it.each([
    ['{"silence": false}', false],
    ['{"silence": true}', true],
    [{ silence: true }, true],
    ['{}', false],
    [undefined, false],
    ['garbage', false],
  ])('%j → %s', (argument, expected) => {
    expect(silenceOf(argument)).toBe(expected)
  })
})
