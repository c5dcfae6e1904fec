import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { CheckUpdateResult, DownloadProgress } from '@/bridge/update'
import { checkUpdate, checkingClosed, downloadClosed, startDownload, updateDialogs, type CheckDeps } from '.'

const newer: CheckUpdateResult = { hasUpdate: true, version: '1.2.0', conf: { version: '1.2.0', update: { url: 'u' } } }
const same: CheckUpdateResult = { hasUpdate: false, version: '1.1.4', conf: {} }
const failed: CheckUpdateResult = { hasUpdate: false, version: '', conf: {} }

/** A check answering after `ms` with `answer`, and the errors it showed. */
function deps(answer: CheckUpdateResult | undefined, ms: number, ignored?: string) {
  const errors: string[] = []
  const d: CheckDeps = {
    checkUpdate: () => new Promise((resolve) => setTimeout(() => resolve(answer), ms)),
    ignoredVersion: () => ignored,
    showError: (text) => errors.push(text),
  }
  return { d, errors }
}

function visible() {
  return {
    checking: updateDialogs.checking.visible,
    latest: updateDialogs.latest.visible,
    newVersion: updateDialogs.newVersion.visible,
  }
}

beforeEach(() => {
  vi.useFakeTimers()
  updateDialogs.checking.visible = false
  updateDialogs.latest.visible = false
  updateDialogs.newVersion.visible = false
  updateDialogs.download.visible = false
  updateDialogs.loaded = false
})
afterEach(() => vi.useRealTimers())

describe('check routine', () => {
  it('never shows the checking dialog for an answer within 200 ms', async () => {
    const { d } = deps(same, 150)
    const run = checkUpdate(false, d)
    await vi.advanceTimersByTimeAsync(199)
    expect(updateDialogs.checking.visible).toBe(false)
    await run
    await vi.advanceTimersByTimeAsync(500)
    expect(visible()).toEqual({ checking: false, latest: true, newVersion: false })
  })

  it('shows the checking dialog for a slow answer, then the new version', async () => {
    const { d } = deps(newer, 1000)
    const run = checkUpdate(false, d)
    await vi.advanceTimersByTimeAsync(250)
    expect(updateDialogs.checking.visible).toBe(true)
    await vi.advanceTimersByTimeAsync(1000)
    await run
    expect(visible()).toEqual({ checking: false, latest: false, newVersion: true })
    expect(updateDialogs.newVersion.manifest).toEqual(newer.conf)
  })

  it('drops the answer when the user closed the checking dialog', async () => {
    const { d } = deps(newer, 1000)
    const run = checkUpdate(false, d)
    await vi.advanceTimersByTimeAsync(300)
    updateDialogs.checking.visible = false
    checkingClosed()
    await vi.advanceTimersByTimeAsync(1000)
    await run
    expect(visible()).toEqual({ checking: false, latest: false, newVersion: false })
  })

  it('offers a skipped version only when asked', async () => {
    const silent = checkUpdate(true, deps(newer, 0, '1.2.0').d)
    await vi.runAllTimersAsync()
    await silent
    expect(updateDialogs.newVersion.visible).toBe(false)
    const interactive = checkUpdate(false, deps(newer, 0, '1.2.0').d)
    await vi.runAllTimersAsync()
    await interactive
    expect(updateDialogs.newVersion.visible).toBe(true)
  })

  it('tells a copy that cannot replace itself of the new version, once per version when silent', async () => {
    const managed: CheckUpdateResult = { ...newer, canReplace: false }
    for (const [answer, expected] of [
      [managed, true],
      [newer, false],
      [{ ...newer, canReplace: true }, false],
    ] as const) {
      updateDialogs.newVersion.visible = false
      const run = checkUpdate(true, deps(answer, 0).d)
      await vi.runAllTimersAsync()
      await run
      expect(updateDialogs.newVersion.visible).toBe(true)
      expect(updateDialogs.newVersion.managed).toBe(expected)
    }
    // Once seen (closing the dialog stores the version), a silent check says nothing more.
    updateDialogs.newVersion.visible = false
    const again = checkUpdate(true, deps(managed, 0, '1.2.0').d)
    await vi.runAllTimersAsync()
    await again
    expect(updateDialogs.newVersion.visible).toBe(false)
  })

  it('reports a failed check only when not silent, and is silent about being up to date', async () => {
    for (const answer of [failed, undefined]) {
      const loud = deps(answer, 10)
      const run = checkUpdate(false, loud.d)
      await vi.runAllTimersAsync()
      await run
      expect(loud.errors).toHaveLength(1)
      const quiet = deps(answer, 10)
      const silentRun = checkUpdate(true, quiet.d)
      await vi.runAllTimersAsync()
      await silentRun
      expect(quiet.errors).toHaveLength(0)
    }
    const silentSame = checkUpdate(true, deps(same, 10).d)
    await vi.runAllTimersAsync()
    await silentSame
    expect(visible()).toEqual({ checking: false, latest: false, newVersion: false })
  })

  it('loads the dialogs for a silent check only when it has a new version to offer', async () => {
    for (const [answer, ignored, loaded] of [
      [same, undefined, false],
      [failed, undefined, false],
      [newer, '1.2.0', false],
      [newer, undefined, true],
    ] as const) {
      updateDialogs.loaded = false
      const run = checkUpdate(true, deps(answer, 10, ignored).d)
      await vi.runAllTimersAsync()
      await run
      expect(updateDialogs.loaded, `${answer.version} ignoring ${ignored}`).toBe(loaded)
    }
    updateDialogs.loaded = false
    void checkUpdate(false, deps(same, 10).d)
    expect(updateDialogs.loaded).toBe(true)
  })
})

describe('download', () => {
  it('polls every 300 ms until finished and cancels when hidden', async () => {
    const answers: DownloadProgress[] = [
      { total: '5.7 MB', current: '1.0 kB', percent: 0.0002 },
      { total: '5.7 MB', current: '5.7 MB', percent: 1, finished: true },
    ]
    const updater = {
      Update: vi.fn(() => new Promise<void>(() => undefined)),
      QueryProgress: vi.fn(async () => answers.shift() ?? {}),
      Cancel: vi.fn(async () => undefined),
    }
    startDownload({ update: { url: 'u', binaries: {} } }, updater)
    expect(updater.Update).toHaveBeenCalledWith({ url: 'u', binaries: {} })
    expect(updateDialogs.download.visible).toBe(true)
    await vi.advanceTimersByTimeAsync(299)
    expect(updater.QueryProgress).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(1)
    expect(updateDialogs.download.progress.current).toBe('1.0 kB')
    await vi.advanceTimersByTimeAsync(300)
    expect(updateDialogs.download.progress.finished).toBe(true)
    await vi.advanceTimersByTimeAsync(3000)
    expect(updater.QueryProgress).toHaveBeenCalledTimes(2)
    downloadClosed(updater)
    expect(updater.Cancel).toHaveBeenCalledTimes(1)
  })
})
