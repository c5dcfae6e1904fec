import { afterEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import { LatestCall } from './latestCall'
import { useDelayedFlag } from './useDelayedFlag'

// Calls the test answers by hand, in any order.
function manualCalls() {
  const calls: { request: string; resolve(reply: string): void; reject(e: Error): void }[] = []
  const call = (request: string) => new Promise<string>((resolve, reject) => calls.push({ request, resolve, reject }))
  return { calls, call }
}

function runner() {
  const { calls, call } = manualCalls()
  const shown: string[] = []
  const busy: boolean[] = []
  const latest = new LatestCall<string, string>({
    call,
    onResult: (reply, request) => shown.push(`${request}:${reply}`),
    onError: (error, request) => shown.push(`${request}:failed ${(error as Error).message}`),
    onBusy: (b) => busy.push(b),
  })
  return { latest, calls, shown, busy }
}

const tick = () => new Promise((r) => setTimeout(r, 0))

describe('LatestCall', () => {
  afterEach(() => vi.useRealTimers())

  it('delivers replies and failures with their request', async () => {
    const { latest, calls, shown } = runner()
    latest.run('a')
    calls[0].resolve('A')
    await latest.idle()
    latest.run('b')
    calls[1].reject(new Error('bridge down'))
    await latest.idle()
    expect(shown).toEqual(['a:A', 'b:failed bridge down'])
  })

  it('keeps one call in flight, collapses waiting requests into the newest, never delivers a stale reply', async () => {
    const { latest, calls, shown, busy } = runner()
    latest.run('1')
    latest.run('12')
    latest.run('123')
    expect(calls.map((c) => c.request)).toEqual(['1'])
    expect(latest.busy).toBe(true)
    calls[0].resolve('one')
    await tick()
    expect(shown).toEqual([])
    expect(calls.map((c) => c.request)).toEqual(['1', '123'])
    calls[1].resolve('three')
    await latest.idle()
    expect(shown).toEqual(['123:three'])
    expect(busy).toEqual([true, false])
    expect(latest.busy).toBe(false)
  })

  it('cancel drops what waits and ignores the reply in flight', async () => {
    const { latest, calls, shown } = runner()
    latest.run('x')
    latest.run('xy')
    latest.cancel()
    calls[0].resolve('X')
    await latest.idle()
    expect(calls).toHaveLength(1)
    expect(shown).toEqual([])
    // The runner goes on working afterwards.
    latest.run('z')
    calls[1].resolve('Z')
    await latest.idle()
    expect(shown).toEqual(['z:Z'])
  })

  it('waits for a pause before a delayed run, and flush starts it at once', async () => {
    vi.useFakeTimers()
    const { latest, calls, shown } = runner()
    latest.run('big1', 250)
    vi.advanceTimersByTime(200)
    latest.run('big2', 250)
    vi.advanceTimersByTime(200)
    expect(calls).toHaveLength(0)
    vi.advanceTimersByTime(50)
    expect(calls.map((c) => c.request)).toEqual(['big2'])
    calls[0].resolve('B2')
    await latest.idle()
    latest.run('big3', 250)
    const idle = latest.idle()
    latest.flush()
    expect(calls.map((c) => c.request)).toEqual(['big2', 'big3'])
    calls[1].resolve('B3')
    await idle
    expect(shown).toEqual(['big2:B2', 'big3:B3'])
  })

  it('a receiver that throws does not stop later runs', async () => {
    vi.useFakeTimers()
    const { calls, call } = manualCalls()
    const shown: string[] = []
    const latest = new LatestCall<string, string>({
      call,
      onResult: (reply) => {
        if (reply === 'bad') throw new Error('receiver')
        shown.push(reply)
      },
      onError: () => {},
    })
    latest.run('1')
    calls[0].resolve('bad')
    await latest.idle()
    expect(() => vi.runAllTimers()).toThrow('receiver')
    latest.run('2')
    calls[1].resolve('good')
    await latest.idle()
    expect(shown).toEqual(['good'])
  })
})

describe('useDelayedFlag', () => {
  afterEach(() => vi.useRealTimers())

  it('turns on only after the source stayed on for the delay, and off at once', async () => {
    vi.useFakeTimers()
    const scope = effectScope()
    const source = ref(false)
    const flag = scope.run(() => useDelayedFlag(source, 200))!
    source.value = true
    await nextTick()
    vi.advanceTimersByTime(150)
    expect(flag.value).toBe(false)
    source.value = false // quick work: never shown
    await nextTick()
    vi.advanceTimersByTime(100)
    expect(flag.value).toBe(false)
    source.value = true
    await nextTick()
    vi.advanceTimersByTime(200)
    expect(flag.value).toBe(true)
    source.value = false
    await nextTick()
    expect(flag.value).toBe(false)
    scope.stop()
  })
})
