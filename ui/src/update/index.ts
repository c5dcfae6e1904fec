// The update check started by the main window, the "checkUpdate" event and the about
// tab. The check and its dialogs arrive with the updater; until then it does nothing
// visible and never fails.

/** Runs the update check; `silence` true shows nothing unless a new version exists. */
export async function checkUpdate(silence = false): Promise<void> {
  void silence
}

