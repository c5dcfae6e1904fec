// Assembly of the message tables: the window frame's table and every page area's table
// (any `locales/<language>.ts` below src/), merged per language; later tables add to
// earlier ones. The frame's, the kit's and the settings' tables are part of the start-up
// code; a tool page's tables load with the page (`pageSources`).

export const LOCALES = ['zh-CN', 'zh-TW', 'en-US'] as const
export type Locale = (typeof LOCALES)[number]
export type MessageTable = Record<string, string>

/** The language a table's source file is written in, from its file name. */
export function languageOfSource(path: string): Locale | undefined {
  const file = path.slice(path.lastIndexOf('/') + 1).replace(/\.[^.]+$/, '')
  return (LOCALES as readonly string[]).includes(file) ? (file as Locale) : undefined
}

/** Merges tables by language. The frame's own tables (src/locales/) come first. */
export function assembleMessages(sources: Record<string, MessageTable>): Record<Locale, MessageTable> {
  const messages: Record<Locale, MessageTable> = { 'zh-CN': {}, 'zh-TW': {}, 'en-US': {} }
  const frameFirst = Object.keys(sources).sort((a, b) => {
    const frame = (p: string) => (p.includes('/src/locales/') ? 0 : 1)
    // Plain code-unit order: the paths are ASCII, and a locale-aware comparison would load
    // the collation tables of the script engine's Unicode library at start for nothing.
    return frame(a) - frame(b) || (a < b ? -1 : a > b ? 1 : 0)
  })
  for (const path of frameFirst) {
    const language = languageOfSource(path)
    if (language) Object.assign(messages[language], sources[path])
  }
  return messages
}

export const sources: Record<string, MessageTable> = {
  // The command line's tables (src/cli/) belong to its scripts, not to the pages.
  ...import.meta.glob<MessageTable>(['/src/**/locales/{zh-CN,zh-TW,en-US}.ts', '!/src/views/**', '!/src/cli/**'], {
    eager: true,
    import: 'default',
  }),
  ...import.meta.glob<MessageTable>('/src/views/setting/locales/{zh-CN,zh-TW,en-US}.ts', { eager: true, import: 'default' }),
}

/** The tool pages' tables, loaded on demand. */
export const pageSources = import.meta.glob<MessageTable>(['/src/views/*/locales/{zh-CN,zh-TW,en-US}.ts', '!/src/views/setting/**'], {
  import: 'default',
})
