// The pages' message tables and the active language ("zh-CN" by default, English for
// any key a table lacks). Keys are flat dotted names ("setting.sidebar" and
// "setting.sidebar.title" both exist), so they are looked up whole, never as paths.
import { createI18n } from 'vue-i18n'
import { ref } from 'vue'
import { assembleMessages, languageOfSource, pageSources, sources, LOCALES, type Locale } from './messages'
import { compileMessage } from './compile'

export { LOCALES, type Locale }

export const messages = assembleMessages(sources)

export const i18n = createI18n({
  legacy: false,
  locale: 'zh-CN',
  fallbackLocale: 'en-US',
  messageCompiler: compileMessage as never,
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

const loadedPages = new Map<string, Promise<void>>()

/** Adds a tool page's own tables (views/<page>/locales/) to every language, once. */
export function loadPageMessages(page: string): Promise<void> {
  let loading = loadedPages.get(page)
  if (!loading) {
    const prefix = `/src/views/${page}/locales/`
    const wanted = Object.entries(pageSources).filter(([path]) => path.startsWith(prefix))
    loading = Promise.all(wanted.map(async ([path, load]) => [path, await load()] as const)).then((tables) => {
      for (const [path, table] of tables) {
        const language = languageOfSource(path)
        if (!language) continue
        Object.assign(messages[language], table)
        i18n.global.mergeLocaleMessage(language, table)
      }
    })
    // A failed load (a missing chunk) may be retried by the next navigation.
    loading.catch(() => loadedPages.delete(page))
    loadedPages.set(page, loading)
  }
  return loading
}
