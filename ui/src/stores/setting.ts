// The pages' mirror of the settings document: loaded once at start, every later
// change saved at once through config/Manager.Update.
import { defineStore } from 'pinia'
import { watch } from 'vue'
import { Manager, type Conf } from '@/bridge/config'

export const THEME_ATTRIBUTE = 'arco-theme'

/** Fills the appearance values the pages rely on where the document leaves them empty. */
export function withAppearanceDefaults(conf: Conf): Conf {
  const appearance = { ...(conf.appearance ?? {}) }
  if (!appearance.fontEnhance) appearance.fontEnhance = 'default'
  if (!appearance.theme) appearance.theme = 'light'
  if (!appearance.themeMode) appearance.themeMode = 'auto'
  return { ...conf, appearance }
}

// Every member is declared up front: the store only exposes members present at creation.
function emptyConf(): Conf {
  return {
    firstRun: undefined,
    workPath: undefined,
    canUseCdn: undefined,
    editorCdn: undefined,
    logDir: undefined,
    $schema: undefined,
    version: undefined,
    update: undefined,
    ignoreUpdateVersion: undefined,
    autoCheckUpdate: undefined,
    enableAnalytics: undefined,
    menus: undefined,
    locale: undefined,
    appearance: undefined,
    sys: undefined,
    raycast: undefined,
    currencyApi: undefined,
  }
}

export const useSettingStore = defineStore('setting', {
  state: emptyConf,
  getters: {
    isMac: (state) => state.sys?.os === 'darwin',
    isMacStyle: (state) => state.appearance?.titleBarStyle === 'darwin',
    isAutoCheckUpdate: (state) => state.autoCheckUpdate !== false,
    isEnableAnalytics: (state) => state.enableAnalytics !== false,
  },
  actions: {
    updateSettings(partial: Partial<Conf>) {
      this.$patch(partial)
    },
    setTheme(theme: string) {
      if (theme === this.appearance?.theme && document.body.getAttribute(THEME_ATTRIBUTE) === theme) return
      if (!this.appearance) this.appearance = {}
      this.appearance.theme = theme
      document.body.setAttribute(THEME_ATTRIBUTE, theme)
    },
  },
})

export type SettingStore = ReturnType<typeof useSettingStore>

let lastSave: Promise<void> = Promise.resolve()

/** Settles once the save of the latest change has finished (successfully or not). */
export function settingsSaved(): Promise<void> {
  return lastSave
}

/** Id of the element in which the back end serves the current settings with the page. */
export const SERVED_SETTINGS_ID = 'quorvane-settings'

/** The settings the page document came with, or undefined when it has none (or none that parse). */
export function servedSettings(doc: Document = document): Conf | undefined {
  const text = doc.getElementById(SERVED_SETTINGS_ID)?.textContent
  if (!text) return undefined
  try {
    const value: unknown = JSON.parse(text)
    return value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Conf) : undefined
  } catch {
    return undefined
  }
}

/**
 * Loads the settings into the store (those served with the page, else through the
 * bridge), applies theme and language, then saves every
 * later change. Returns the function that stops saving (for tests).
 */
export async function loadSettings(store: SettingStore, setLocale: (locale: string) => void): Promise<() => void> {
  const conf = withAppearanceDefaults(servedSettings() ?? (await Manager.Get()))
  store.updateSettings(conf)
  store.setTheme(store.appearance?.theme || 'light')
  setLocale(store.locale || 'zh-CN')
  return watch(
    () => store.$state,
    (state) => {
      // Saves run one after another in the order of the changes, so the file always
      // ends with the latest state even when a save is slow.
      const snapshot = JSON.parse(JSON.stringify(state)) as Conf
      lastSave = lastSave
        .then(() => Manager.Update(snapshot))
        .then((error) => {
          if (error) console.error(error)
        })
        .catch((e: unknown) => console.error(e))
    },
    { deep: true, flush: 'sync' },
  )
}
