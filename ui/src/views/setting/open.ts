// Opening the settings dialog, optionally on a named tab.
import { reactive } from 'vue'
import { trace } from '@/trace'

export const SETTING_TABS = ['general', 'appearance', 'integration', 'about'] as const
export type SettingTab = (typeof SETTING_TABS)[number]

export const settingDialog = reactive({
  visible: false,
  tab: 'general' as SettingTab,
  /** Set on the first opening; the dialog's code is loaded only then. */
  loaded: false,
})

/** The tab of that name, else the first. */
export function settingTabOf(name: unknown): SettingTab {
  return (SETTING_TABS as readonly unknown[]).includes(name) ? (name as SettingTab) : 'general'
}

export function openSetting(tabName?: string) {
  settingDialog.tab = settingTabOf(tabName)
  settingDialog.loaded = true
  settingDialog.visible = true
  void trace('打开设置', { tabName })
}
