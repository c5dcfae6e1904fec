import { afterEach, describe, expect, it, vi } from 'vitest'
import {
  ALGORITHMS,
  MODES,
  PADDINGS,
  SymRunner,
  initialState,
  keySizeOptions,
  outputOfReply,
  formFields,
  switchAction,
  symArgs,
  type Action,
  type RunRequest,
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

describe('outputOfReply', () => {
  it.each([
    ['{"success":true,"message":"abc=="}', 'abc=='],
    ['{"success":true,"message":""}', ''],
    ['{"success":true,"message":"\\u003cb\\u003e"}', '<b>'],
    // A failure shows the reply itself, so the user reads the service's error.
    ['{"success":false,"message":"CAST5: keys must be 16 bytes"}', '{"success":false,"message":"CAST5: keys must be 16 bytes"}'],
  ])('%s -> %s', (reply, output) => {
    expect(outputOfReply(reply)).toBe(output)
  })

  it.each([['not json'], ['[1]'], ['null'], ['{"success":true,"message":3}'], [42], [null]])('unreadable %s', (reply) => {
    expect(outputOfReply(reply)).toBeUndefined()
  })
})

describe('switchAction', () => {
  it('moves the output into the input and reruns only on a change', () => {
    expect(switchAction({ input: '12345678', output: 'cipher==' })).toEqual({ input: 'cipher==', rerun: true })
    expect(switchAction({ input: 'same', output: 'same' })).toEqual({ input: 'same', rerun: false })
  })
})

// A call the test answers by hand, in any order.
function manualCalls() {
  const calls: { action: Action; args: SymArgs; resolve(reply: string): void; reject(e: Error): void }[] = []
  const call = (action: Action, args: SymArgs) =>
    new Promise<string>((resolve, reject) => calls.push({ action, args, resolve, reject }))
  return { calls, call }
}

const flush = () => new Promise((r) => setTimeout(r, 0))
const request = (text: string, action: Action = 'encrypt'): RunRequest => ({ action, text, settings: initialState() })
const ok = (message: string) => JSON.stringify({ success: true, message })

describe('SymRunner', () => {
  afterEach(() => vi.useRealTimers())

  it('shows replies and failure texts per action', async () => {
    const { calls, call } = manualCalls()
    const shown: string[] = []
    const runner = new SymRunner(call, (o) => shown.push(o), (a) => `failed ${a}`)
    runner.run(request('a'))
    calls[0].resolve(ok('A'))
    await runner.idle()
    runner.run(request('b', 'decrypt'))
    calls[1].resolve('garbage')
    await runner.idle()
    runner.run(request('c'))
    calls[2].reject(new Error('bridge down'))
    await runner.idle()
    expect(calls.map((c) => [c.action, c.args[1]])).toEqual([
      ['encrypt', 'a'],
      ['decrypt', 'b'],
      ['encrypt', 'c'],
    ])
    expect(shown).toEqual(['A', 'failed decrypt', 'failed encrypt'])
  })

  it('empty text clears the output without a call, and a late reply does not bring it back', async () => {
    const { calls, call } = manualCalls()
    const shown: string[] = []
    const runner = new SymRunner(call, (o) => shown.push(o), () => 'failed')
    runner.run(request('x'))
    runner.run(request(''))
    expect(shown).toEqual([''])
    calls[0].resolve(ok('X'))
    await runner.idle()
    expect(calls).toHaveLength(1)
    expect(shown).toEqual([''])
  })

  it('keeps one call in flight, collapses waiting requests into the newest, never shows a stale reply', async () => {
    const { calls, call } = manualCalls()
    const shown: string[] = []
    const busy: boolean[] = []
    const runner = new SymRunner(call, (o) => shown.push(o), () => 'failed', (b) => busy.push(b))
    runner.run(request('1'))
    runner.run(request('12'))
    runner.run(request('123'))
    expect(calls).toHaveLength(1)
    calls[0].resolve(ok('one'))
    await flush()
    expect(shown).toEqual([])
    expect(calls.map((c) => c.args[1])).toEqual(['1', '123'])
    calls[1].resolve(ok('three'))
    await runner.idle()
    expect(shown).toEqual(['three'])
    expect(busy).toEqual([true, false])
  })

  it('waits for a pause before a delayed run, and flush starts it at once', async () => {
    vi.useFakeTimers()
    const { calls, call } = manualCalls()
    const shown: string[] = []
    const runner = new SymRunner(call, (o) => shown.push(o), () => 'failed')
    runner.run(request('big1'), 250)
    vi.advanceTimersByTime(200)
    runner.run(request('big2'), 250)
    vi.advanceTimersByTime(200)
    expect(calls).toHaveLength(0)
    vi.advanceTimersByTime(50)
    expect(calls.map((c) => c.args[1])).toEqual(['big2'])
    calls[0].resolve(ok('B2'))
    await runner.idle()
    runner.run(request('big3'), 250)
    const idle = runner.idle()
    runner.flush()
    expect(calls.map((c) => c.args[1])).toEqual(['big2', 'big3'])
    calls[1].resolve(ok('B3'))
    await idle
    expect(shown).toEqual(['B2', 'B3'])
  })
})
