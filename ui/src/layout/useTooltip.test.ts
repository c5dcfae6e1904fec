import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { TOOLTIP_DELAY, TOOLTIP_LEAVE_DELAY } from './tooltip'
import { useTooltip } from './useTooltip'

describe('useTooltip', () => {
  beforeEach(() => vi.useFakeTimers())
  afterEach(() => vi.useRealTimers())

  const a = document.createElement('button')
  const b = document.createElement('button')
  const text = () => 'tip'

  function start() {
    const scope = effectScope()
    return { tip: scope.run(useTooltip)!, scope }
  }

  it('shows after the pointer rests, hides shortly after it leaves', () => {
    const { tip } = start()
    tip.enter(a, text)
    vi.advanceTimersByTime(TOOLTIP_DELAY - 1)
    expect(tip.shown.value).toBeNull()
    vi.advanceTimersByTime(1)
    expect(tip.shown.value?.anchor).toBe(a)
    tip.leave()
    vi.advanceTimersByTime(TOOLTIP_LEAVE_DELAY)
    expect(tip.shown.value).toBeNull()
  })

  it('shows nothing for a pointer that passes over a button', () => {
    const { tip } = start()
    tip.enter(a, text)
    vi.advanceTimersByTime(TOOLTIP_DELAY / 2)
    tip.leave()
    vi.advanceTimersByTime(TOOLTIP_DELAY * 2)
    expect(tip.shown.value).toBeNull()
  })

  it('keeps the bubble when the pointer comes back at once, moves it after a rest on another button', () => {
    const { tip } = start()
    tip.enter(a, text)
    vi.advanceTimersByTime(TOOLTIP_DELAY)
    tip.leave()
    tip.enter(a, text)
    vi.advanceTimersByTime(TOOLTIP_LEAVE_DELAY * 2)
    expect(tip.shown.value?.anchor).toBe(a)
    tip.leave()
    tip.enter(b, text)
    vi.advanceTimersByTime(TOOLTIP_LEAVE_DELAY)
    expect(tip.shown.value).toBeNull()
    vi.advanceTimersByTime(TOOLTIP_DELAY)
    expect(tip.shown.value?.anchor).toBe(b)
  })

  it('stops its timers with its owner', () => {
    const { tip, scope } = start()
    tip.enter(a, text)
    scope.stop()
    vi.advanceTimersByTime(TOOLTIP_DELAY)
    expect(tip.shown.value).toBeNull()
  })
})
