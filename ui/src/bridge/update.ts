// update/Updater: the update check, the download with progress, and the restart.
import { call } from './transport'
import type { Conf, UpdateSource } from './config'

export interface CheckUpdateResult {
  hasUpdate: boolean
  version: string
  conf: Conf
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
  CheckUpdate: () => call<CheckUpdateResult>('update', 'Updater', 'CheckUpdate'),
  Update: (update: UpdateSource) => call<void>('update', 'Updater', 'Update', [update]),
  QueryProgress: () => call<DownloadProgress>('update', 'Updater', 'QueryProgress'),
  Cancel: () => call<void>('update', 'Updater', 'Cancel'),
  ReplaceAndRestart: () => call<string>('update', 'Updater', 'ReplaceAndRestart'),
}
