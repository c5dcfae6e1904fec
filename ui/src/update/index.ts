// The update check started by the main window (silently, after start), the "checkUpdate"
// event and the about tab, and the download that follows an accepted new version.
import { Updater, type CheckUpdateResult } from '@/bridge/update'
import type { Conf } from '@/bridge/config'
import { translate } from '@/locales'
import { useSettingStore } from '@/stores/setting'
import { updateDialogs } from './state'

/** A check that answers within this time never shows the checking dialog. */
export const CHECKING_DELAY = 200
export const POLL_INTERVAL = 300

export { updateDialogs }

// The message pop-up loads with the first error, so that a silent check loads nothing
// that shows.
export function showError(text: string) {
  void import('@/composables/toast').then(({ toastError }) => toastError(text))
}

/** What the check routine needs; replaced in unit tests. */
export interface CheckDeps {
  checkUpdate(): Promise<CheckUpdateResult | undefined | null>
  ignoredVersion(): string | undefined
  showError(text: string): void
}

function defaultDeps(): CheckDeps {
  return {
    checkUpdate: () => Updater.CheckUpdate(),
    ignoredVersion: () => useSettingStore().ignoreUpdateVersion,
    showError,
  }
}

/**
 * Runs the update check. Silent checks show nothing unless a new version exists that
 * the user has not skipped; others show the checking dialog (after 200 ms), then the
 * new-version or up-to-date dialog, or an error message.
 */
export async function checkUpdate(silence = false, deps: CheckDeps = defaultDeps()): Promise<void> {
  // The dialogs' code loads when a dialog may show: at once for a check the user asked
  // for, only with a new version for a silent one.
  if (!silence) updateDialogs.loaded = true
  const checking = updateDialogs.checking
  checking.wanted = true
  const timer = silence ? undefined : setTimeout(() => (checking.visible = true), CHECKING_DELAY)

  let answer: CheckUpdateResult | undefined | null
  try {
    answer = await deps.checkUpdate()
  } catch {
    answer = undefined
  }

  if (!silence) {
    if (!checking.wanted) {
      clearTimeout(timer)
      return
    }
    clearTimeout(timer)
    checking.visible = false
  }
  if (!answer || !answer.version) {
    if (!silence) deps.showError(translate('setting.update.checkFailed'))
    return
  }
  if (answer.hasUpdate) {
    if (silence && deps.ignoredVersion() === answer.version) return
    updateDialogs.loaded = true
    updateDialogs.newVersion.manifest = answer.conf
    updateDialogs.newVersion.managed = answer.canReplace === false
    updateDialogs.newVersion.visible = true
    return
  }
  if (!silence) updateDialogs.latest.visible = true
}

/** The user closed the checking dialog: the answer of the running check is dropped. */
export function checkingClosed() {
  updateDialogs.checking.wanted = false
}

let pollTimer: ReturnType<typeof setInterval> | undefined

function stopPolling() {
  clearInterval(pollTimer)
  pollTimer = undefined
}

/** Opens the download dialog, starts the download and polls its progress. */
export function startDownload(manifest: Conf, updater: Pick<typeof Updater, 'Update' | 'QueryProgress'> = Updater) {
  const download = updateDialogs.download
  download.progress = {}
  download.visible = true
  void updater.Update(manifest.update ?? {}).catch(() => undefined)
  stopPolling()
  let busy = false
  pollTimer = setInterval(async () => {
    if (busy) return
    busy = true
    try {
      const progress = await updater.QueryProgress()
      if (!download.visible) return
      download.progress = progress ?? {}
      if (progress?.finished || progress?.canceled) stopPolling()
    } catch {
      // A failed query is retried on the next tick.
    } finally {
      busy = false
    }
  }, POLL_INTERVAL)
}

/** The download dialog was hidden: the download (if any) is cancelled. */
export function downloadClosed(updater: Pick<typeof Updater, 'Cancel'> = Updater) {
  stopPolling()
  void updater.Cancel().catch(() => undefined)
}

/** Replaces the executable and restarts; an error is shown as a message. */
export async function restart(updater: Pick<typeof Updater, 'ReplaceAndRestart'> = Updater) {
  // On success the program ends during the call, so a call that never answers is normal.
  const error = await updater.ReplaceAndRestart().catch(() => '')
  if (error) showError(error)
}
