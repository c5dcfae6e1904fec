// The pages' message tables and the active language ("zh-CN" by default, English for
// any key a table lacks).
import { createI18n } from 'vue-i18n'

export const LOCALES = ['zh-CN', 'zh-TW', 'en-US'] as const
export type Locale = (typeof LOCALES)[number]

export const i18n = createI18n({
  legacy: false,
  locale: 'zh-CN',
  fallbackLocale: 'en-US',
  missingWarn: false,
  fallbackWarn: false,
  messages: { 'zh-CN': {}, 'zh-TW': {}, 'en-US': {} },
})

export function setLocale(locale: string) {
  const known = (LOCALES as readonly string[]).includes(locale) ? locale : 'zh-CN'
  i18n.global.locale.value = known as Locale
  document.documentElement.lang = known
}
