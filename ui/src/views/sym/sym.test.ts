import { describe, expect, it } from 'vitest'
import {
  ALGORITHMS,
  LARGE_TEXT,
  MODES,
  PADDINGS,
  TYPING_PAUSE_MS,
  formFields,
  initialState,
  inputAfterSwitch,
  keySizeOptions,
  runDelay,
  settingsOf,
  shownForReply,
  shownForReplyBytes,
  symArgs,
  type SymArgs,
} from './sym'
import en from './locales/en-US'
import zhCN from './locales/zh-CN'
import zhTW from './locales/zh-TW'

describe('options and defaults', () => {
  it('offers the service names in page order, without GCM and NoPadding', () => {
    expect(ALGORITHMS.map((o) => o.value)).toEqual(['AES', 'DES', '3DES', 'RC4', 'Blowfish', 'TwoFish', 'CAST5', 'Tea', 'XTea'])
    expect(MODES.map((o) => o.value)).toEqual(['CBC', 'ECB', 'CFB', 'OFB', 'CTR'])
    expect(PADDINGS.map((o) => o.value)).toEqual(['PKCS5', 'PKCS7', 'ZeroPadding', 'ISO10126', 'ANSIX923'])
  })

  it('labels key sizes in bits with the language unit', () => {
    expect(keySizeOptions(en['sym.bit'])).toEqual([
      { value: 16, label: '128 bit' },
      { value: 24, label: '192 bit' },
      { value: 32, label: '256 bit' },
    ])
    expect(keySizeOptions(zhCN['sym.bit'])[2].label).toBe('256 位')
    expect(keySizeOptions(zhTW['sym.bit'])[0].label).toBe('128 位')
  })

  it('sends all nine arguments in order, hidden fields included', () => {
    const s = { ...initialState(), algorithm: 'DES', mode: 'ECB', keySize: 32, iv: 'kept' }
    expect(symArgs('text', s)).toEqual<SymArgs>(['DES', 'text', '9572', 32, 'kept', 'ECB', 'PKCS5', 'utf8', 'base64'])
  })

  it('shows the key size only for AES and the IV only outside ECB, in form order', () => {
    const ids = (algorithm: string, mode: string) => formFields(algorithm, mode, 'bit').map((f) => f.id)
    expect(ids('AES', 'CBC')).toEqual(['algo', 'mode', 'keylen', 'padding', 'key', 'iv', 'input-type', 'output-type'])
    expect(ids('DES', 'ECB')).toEqual(['algo', 'mode', 'padding', 'key', 'input-type', 'output-type'])
    const keySize = formFields('AES', 'CBC', zhCN['sym.bit']).find((f) => f.id === 'keylen')
    expect(keySize?.kind === 'select' && keySize.options.map((o) => o.label)).toEqual(['128 位', '192 位', '256 位'])
  })
})

describe('shownForReply', () => {
  const translate = (key: string) => `<${key}>`
  const replies = [
    ['{"success":true,"message":"abc=="}', 'encrypt', 'abc==', false],
    ['{"success":true,"message":""}', 'encrypt', '', false],
    ['{"success":true,"message":"\\u003cb\\u003e"}', 'decrypt', '<b>', false],
    ['{"success":true,"message":"a\\"b"}', 'decrypt', 'a"b', false],
    ['{"success":true,"message":"a","more":"b"}', 'encrypt', 'a', false],
    ['{"success":true,"message":"a\\nb"}', 'decrypt', 'a\nb', false],
    ['{"success":true,"message":"a"}"}', 'encrypt', '<sym.enc.error>', true],
    ['{"success":true,"message":"}', 'encrypt', '<sym.enc.error>', true],
    // A failure shows the reply itself, so the user reads the service's error.
    [
      '{"success":false,"message":"CAST5: keys must be 16 bytes"}',
      'encrypt',
      '{"success":false,"message":"CAST5: keys must be 16 bytes"}',
      true,
    ],
    // Unreadable replies show the failure text of the action.
    ['not json', 'encrypt', '<sym.enc.error>', true],
    ['[1]', 'decrypt', '<sym.dec.error>', true],
    ['null', 'encrypt', '<sym.enc.error>', true],
    ['{"success":true,"message":3}', 'encrypt', '<sym.enc.error>', true],
    [42, 'decrypt', '<sym.dec.error>', true],
    ['{"success":true,"message":"中文"}', 'decrypt', '中文', false],
  ] as const
  it.each(replies)('%s (%s)', (reply, action, output, failed) => {
    expect(shownForReply(reply, action, translate)).toEqual({ output, failed })
  })

  it.each(replies.filter(([reply]) => typeof reply === 'string'))('%s (%s) as UTF-8 bytes', (reply, action, output, failed) => {
    const shown = shownForReplyBytes(new TextEncoder().encode(reply as string), action, translate, (b) => new TextDecoder().decode(b))
    const text = shown.output instanceof Uint8Array ? new TextDecoder().decode(shown.output) : shown.output
    expect({ output: text, failed: shown.failed }).toEqual({ output, failed })
  })
})

describe('switching the action', () => {
  it('moves the output into the input, but keeps the input after a failure', () => {
    expect(inputAfterSwitch({ input: '12345678', output: 'cipher==', failed: false })).toBe('cipher==')
    expect(inputAfterSwitch({ input: 'my text', output: '{"success":false,"message":"x"}', failed: true })).toBe('my text')
  })
})

describe('runDelay', () => {
  const big = 'x'.repeat(LARGE_TEXT + 1)
  it.each([
    ['first run', undefined, big, 0],
    ['small text', 'ab', 'abc', 0],
    ['typing into a large text', big, big + 'y', TYPING_PAUSE_MS],
    ['deleting from a large text', big + 'y', big, TYPING_PAUSE_MS],
    ['pasting a large text', 'ab', big, 0],
    ['same text (a setting changed)', big, big, 0],
  ])('%s', (_, before, now, delay) => {
    expect(runDelay(before, now)).toBe(delay)
  })
})

describe('settings', () => {
  it('are derived from the state: every setting, nothing else', () => {
    const state = { ...initialState(), input: 'text', output: 'out' }
    expect(settingsOf(state)).toEqual({
      algorithm: 'AES',
      mode: 'CBC',
      padding: 'PKCS5',
      keySize: 16,
      key: '9572',
      iv: '9572',
      inputType: 'utf8',
      outputType: 'base64',
    })
  })
})
