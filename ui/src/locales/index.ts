// The pages' message tables and the active language ("zh-CN" by default, English for
// any key a table lacks). Keys are flat dotted names ("setting.sidebar" and
// "setting.sidebar.title" both exist), so they are looked up whole, never as paths.
import { createI18n } from 'vue-i18n'
import { ref } from 'vue'
import { assembleMessages, sources, LOCALES, type Locale } from './messages'

export { LOCALES, type Locale }

export const messages = assembleMessages(sources)

export const i18n = createI18n({
  legacy: false,
  locale: 'zh-CN',
  fallbackLocale: 'en-US',
  missingWarn: false,
  fallbackWarn: false,
  messages,
  messageResolver: (table, key) => {
    const value = (table as Record<string, unknown>)[key]
    return typeof value === 'string' ? value : null
  },
})

/** The language in force, for code outside components. */
export const currentLocale = ref<Locale>('zh-CN')

export function isLocale(locale: string): locale is Locale {
  return (LOCALES as readonly string[]).includes(locale)
}

export function setLocale(locale: string) {
  const known: Locale = isLocale(locale) ? locale : 'zh-CN'
  i18n.global.locale.value = known
  currentLocale.value = known
  document.documentElement.lang = known
}

/** A message in the current language (English when the current table lacks it). */
export function translate(key: string): string {
  return i18n.global.t(key)
}

/** A message in a given language, without changing the current one. */
export function translateIn(locale: Locale, key: string): string {
  return messages[locale][key] ?? messages['en-US'][key] ?? key
}
