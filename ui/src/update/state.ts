// The update dialogs' state: one visible flag per dialog and what each one shows. The
// dialogs component is drawn by the root once the first check has run.
import { reactive } from 'vue'
import type { Conf } from '@/bridge/config'
import type { DownloadProgress } from '@/bridge/update'

export const updateDialogs = reactive({
  /** Whether the dialogs component has been asked for. */
  loaded: false,
  checking: { visible: false, wanted: false },
  latest: { visible: false },
  /** managed: the program cannot replace itself; the update comes through the package manager. */
  newVersion: { visible: false, manifest: {} as Conf, managed: false },
  download: { visible: false, progress: {} as DownloadProgress },
})
