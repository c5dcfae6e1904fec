import { describe, expect, it } from 'vitest'
import { crashProperties } from '.'

describe('crashProperties', () => {
  it('takes message and stack of an error, the value itself otherwise', () => {
    const error = new Error('boom')
    expect(crashProperties(error)).toEqual({ error: 'boom', stack: error.stack })
    expect(crashProperties('text')).toEqual({ error: 'text' })
    expect(crashProperties(42)).toEqual({ error: 42 })
    expect(crashProperties({ code: 1 })).toEqual({ error: { code: 1 } })
  })
})
