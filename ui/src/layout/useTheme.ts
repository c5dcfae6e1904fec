// The theme in force following the user's mode or the system, the theme button, and the
// typesetting fonts on the document body.
import { watch } from 'vue'
import type { SettingStore } from '@/stores/setting'
import { fontClasses, isDarkState, textOnlyRules } from './theme'

const DARK_QUERY = '(prefers-color-scheme: dark)'

function systemScheme(): MediaQueryList | undefined {
  return typeof window.matchMedia === 'function' ? window.matchMedia(DARK_QUERY) : undefined
}

export function isDark(store: SettingStore): boolean {
  return isDarkState(store.appearance?.themeMode, systemScheme()?.matches ?? false, store.appearance?.theme)
}

function setDark(store: SettingStore, dark: boolean) {
  store.setTheme(dark ? 'dark' : 'light')
}

/**
 * The title bar's theme button: inverts the dark state and leaves the automatic mode.
 * Each change is saved at once, so the mode goes first: it decides the theme at the next
 * start, and a save that lands between the two changes must already give the new theme.
 */
export function toggleTheme(store: SettingStore) {
  const dark = !isDark(store)
  if (!store.appearance) store.appearance = {}
  store.appearance.themeMode = dark ? 'dark' : 'light'
  setDark(store, dark)
}

let typesetting: Promise<void> | undefined

/** Adds the text-shaping part of the typesetting style sheet to the document, once. */
function loadTypesetting(): Promise<void> {
  typesetting ??= import('heti/umd/heti.min.css?raw').then(({ default: css }) => {
    const sheet = new CSSStyleSheet()
    sheet.replaceSync(css)
    const style = document.createElement('style')
    style.dataset.typesetting = ''
    style.textContent = textOnlyRules(Array.from(sheet.cssRules))
    document.head.append(style)
  })
  return typesetting
}

function applyFont(fontEnhance: string | undefined) {
  const wanted = fontClasses(fontEnhance)
  if (wanted.length) void loadTypesetting()
  document.body.classList.remove('heti', 'heti--hei', 'heti--song', 'heti--kai')
  document.body.classList.add(...wanted)
}

/**
 * From page start: follow the mode (listening to the system in "auto"), apply every
 * change of the theme, and keep the body's font classes in step. Returns the stop.
 */
export function followAppearance(store: SettingStore): () => void {
  const scheme = systemScheme()
  const onSystemChange = (e: MediaQueryListEvent) => setDark(store, e.matches)
  let listening = false
  const listen = (on: boolean) => {
    if (!scheme || on === listening) return
    if (on) scheme.addEventListener('change', onSystemChange)
    else scheme.removeEventListener('change', onSystemChange)
    listening = on
  }
  const stops = [
    watch(
      () => store.appearance?.themeMode,
      (mode) => {
        if (mode === 'auto') {
          listen(true)
          setDark(store, scheme?.matches ?? false)
        } else if (mode === 'light' || mode === 'dark') {
          listen(false)
          setDark(store, mode === 'dark')
        }
      },
      { immediate: true },
    ),
    watch(
      () => store.appearance?.theme,
      (theme) => store.setTheme(theme || 'light'),
    ),
    watch(() => store.appearance?.fontEnhance, applyFont, { immediate: true }),
  ]
  return () => {
    listen(false)
    for (const stop of stops) stop()
  }
}
