// update/Updater: the update check, the download with progress, and the restart.
import { bound } from './bound'
import type { Conf, UpdateSource } from './config'

export interface CheckUpdateResult {
  hasUpdate: boolean
  version: string
  conf: Conf
  /** False when the program cannot replace its own executable (installed by the system's package manager). */
  canReplace?: boolean
}

export interface DownloadProgress {
  total?: string
  current?: string
  percent?: number
  errorMsg?: string
  finished?: boolean
  canceled?: boolean
}

export const Updater = {
  CheckUpdate: () => bound('update.Updater.CheckUpdate'),
  Update: (update: UpdateSource) => bound('update.Updater.Update', update),
  QueryProgress: () => bound('update.Updater.QueryProgress'),
  Cancel: () => bound('update.Updater.Cancel'),
  ReplaceAndRestart: () => bound('update.Updater.ReplaceAndRestart'),
}
