import { describe, expect, it } from 'vitest'
import { i18n } from './index'

describe('messages', () => {
  it('are plain texts with named and numbered placeholders', () => {
    i18n.global.mergeLocaleMessage('en-US', {
      'test.plain': 'Copied | done @ 100%',
      'test.named': '{count} lines by {author}',
      'test.listed': '{0} of {1}',
    })
    i18n.global.locale.value = 'en-US'
    const t = i18n.global.t
    expect(t('test.plain')).toBe('Copied | done @ 100%')
    expect(t('test.named', { count: 3, author: 'kit' })).toBe('3 lines by kit')
    expect(t('test.named', { count: 3 })).toBe('3 lines by {author}')
    expect(t('test.listed', [1, 2])).toBe('1 of 2')
    expect(t('menu.sym')).toBe('Symmetric Encryption')
  })
})
