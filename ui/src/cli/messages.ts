// The command line's texts in the language the environment asks for (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as the program reads them), English for any other language.
import enUS from './locales/en-US'
import zhCN from './locales/zh-CN'
import zhTW from './locales/zh-TW'
import { host } from './host'

export type Language = 'en-US' | 'zh-CN' | 'zh-TW'
const TABLES: Record<Language, Record<string, string>> = { 'en-US': enUS, 'zh-CN': zhCN, 'zh-TW': zhTW }

/** The language of a locale name such as "zh_TW.UTF-8" or "en_GB". */
export function languageOf(locale: string | undefined): Language {
  const tag = (locale ?? '')
    .replace(/[.@].*$/, '')
    .replace('_', '-')
    .toLowerCase()
  if (!tag.startsWith('zh')) return 'en-US'
  return /^zh-(tw|hk|mo|hant)/.test(tag) ? 'zh-TW' : 'zh-CN'
}

/** The locale the environment prefers: LANGUAGE's first entry outranks the rest. */
export function preferredLocale(env: (name: string) => string | undefined = host.env): string | undefined {
  const first = env('LANGUAGE')?.split(':')[0]
  if (first) return first
  for (const name of ['LC_ALL', 'LC_MESSAGES', 'LANG']) {
    const value = env(name)
    if (value) return value
  }
  return undefined
}

export type Translate = (key: string, values?: Record<string, string>) => string

/** A translation function for the language; a key no table has stands for itself. */
export function translator(language: Language): Translate {
  const table = TABLES[language]
  return (key, values = {}) =>
    (table[key] ?? enUS[key as keyof typeof enUS] ?? key).replace(/\{(\w+)\}/g, (whole, name: string) => values[name] ?? whole)
}

export const messageTables = TABLES
