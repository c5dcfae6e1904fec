import { describe, it, expect, vi, beforeEach } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import type { Conf } from '@/bridge/config'

const bridge = vi.hoisted(() => ({
  get: vi.fn<() => Promise<Conf>>(),
  update: vi.fn<(c: Conf) => Promise<string>>(),
}))
vi.mock('@/bridge/config', () => ({
  Manager: { Get: bridge.get, Update: bridge.update, SetMenus: vi.fn() },
}))

import { useSettingStore, loadSettings, settingsSaved, withAppearanceDefaults, THEME_ATTRIBUTE, SERVED_SETTINGS_ID } from './setting'

describe('setting store', () => {
  beforeEach(() => {
    setActivePinia(createPinia())
    bridge.get.mockReset()
    bridge.update.mockReset()
    bridge.update.mockResolvedValue('')
    document.body.removeAttribute(THEME_ATTRIBUTE)
    document.getElementById(SERVED_SETTINGS_ID)?.remove()
  })

  it('fills the appearance defaults only where empty', () => {
    expect(withAppearanceDefaults({}).appearance).toEqual({ fontEnhance: 'default', theme: 'light', themeMode: 'auto' })
    expect(withAppearanceDefaults({ appearance: { theme: 'dark', titleBarStyle: 'darwin' } }).appearance).toEqual({
      theme: 'dark',
      titleBarStyle: 'darwin',
      fontEnhance: 'default',
      themeMode: 'auto',
    })
  })

  it('derives the platform and switch values; absent switches count as on', () => {
    const store = useSettingStore()
    expect([store.isMac, store.isMacStyle, store.isAutoCheckUpdate, store.isEnableAnalytics]).toEqual([false, false, true, true])
    store.updateSettings({ sys: { os: 'darwin' }, appearance: { titleBarStyle: 'darwin' }, autoCheckUpdate: false, enableAnalytics: false })
    expect([store.isMac, store.isMacStyle, store.isAutoCheckUpdate, store.isEnableAnalytics]).toEqual([true, true, false, false])
  })

  it('loads once without saving, applies theme and language, then saves every change in order', async () => {
    bridge.get.mockResolvedValue({ version: '1.1.4', locale: 'en-US', appearance: { theme: 'dark' } })
    const store = useSettingStore()
    const setLocale = vi.fn()
    await loadSettings(store, setLocale)
    expect(setLocale).toHaveBeenCalledWith('en-US')
    expect(document.body.getAttribute(THEME_ATTRIBUTE)).toBe('dark')
    expect(bridge.update).not.toHaveBeenCalled()

    // The first save is slow; the second must still be written after it.
    let finishFirst: (v: string) => void = () => {}
    bridge.update.mockImplementationOnce(() => new Promise((r) => (finishFirst = r)))
    store.appearance!.tabs = true
    store.appearance!.tabs = false
    await Promise.resolve()
    expect(bridge.update).toHaveBeenCalledTimes(1)
    finishFirst('')
    await settingsSaved()
    expect(bridge.update).toHaveBeenCalledTimes(2)
    expect(bridge.update.mock.calls[0][0].appearance?.tabs).toBe(true)
    expect(bridge.update.mock.calls[1][0].appearance?.tabs).toBe(false)
    expect(bridge.update.mock.calls[1][0].version).toBe('1.1.4')
  })

  it('falls back to Chinese and the light theme when the document has neither', async () => {
    bridge.get.mockResolvedValue({})
    const setLocale = vi.fn()
    await loadSettings(useSettingStore(), setLocale)
    expect(setLocale).toHaveBeenCalledWith('zh-CN')
    expect(document.body.getAttribute(THEME_ATTRIBUTE)).toBe('light')
  })

  it('takes the settings served with the page without a bridge call, and asks the bridge when they are missing or broken', async () => {
    const serve = (text: string) => {
      const element = document.createElement('script')
      element.type = 'application/json'
      element.id = SERVED_SETTINGS_ID
      element.textContent = text
      document.head.append(element)
    }
    serve('{"locale":"en-US","raycast":{"scriptPath":"\\u003c/script>"}}')
    const store = useSettingStore()
    const setLocale = vi.fn()
    await loadSettings(store, setLocale)
    expect(bridge.get).not.toHaveBeenCalled()
    expect(setLocale).toHaveBeenCalledWith('en-US')
    expect(store.raycast?.scriptPath).toBe('</script>')

    for (const broken of ['', '{"locale":', '[1]', 'null']) {
      document.getElementById(SERVED_SETTINGS_ID)?.remove()
      serve(broken)
      bridge.get.mockReset()
      bridge.get.mockResolvedValue({ locale: 'zh-TW' })
      setActivePinia(createPinia())
      await loadSettings(useSettingStore(), setLocale)
      expect(bridge.get).toHaveBeenCalledTimes(1)
      expect(setLocale).toHaveBeenLastCalledWith('zh-TW')
    }
  })

  it('setTheme does nothing when the theme and the page already agree', () => {
    const store = useSettingStore()
    store.setTheme('dark')
    const save = vi.fn()
    store.$subscribe(save, { flush: 'sync' })
    store.setTheme('dark')
    expect(save).not.toHaveBeenCalled()
    store.setTheme('light')
    expect(document.body.getAttribute(THEME_ATTRIBUTE)).toBe('light')
  })
})
