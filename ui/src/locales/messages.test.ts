import { describe, expect, it } from 'vitest'
import { assembleMessages, languageOfSource, sources } from './messages'
import { entries } from '@/router/routes'
import { i18n, loadPageMessages, setLocale, translateIn } from '.'

// Every area's tables, the tool pages' included, grouped by folder.
const every = import.meta.glob<Record<string, string>>('/src/**/locales/{zh-CN,zh-TW,en-US}.ts', { eager: true, import: 'default' })
const areas = new Map<string, Record<string, Record<string, string>>>()
for (const [path, table] of Object.entries(every)) {
  const folder = path.slice(0, path.lastIndexOf('/'))
  const language = languageOfSource(path)
  if (!language) continue
  areas.set(folder, { ...(areas.get(folder) ?? {}), [language]: table })
}

describe('message tables', () => {
  it('finds the frame and the settings tables', () => {
    expect([...areas.keys()]).toEqual(expect.arrayContaining(['/src/locales', '/src/views/setting/locales']))
  })

  it.each([...areas.keys()])('%s has the same keys in all three languages, none empty', (folder) => {
    const tables = areas.get(folder) ?? {}
    const english = Object.keys(tables['en-US'] ?? {}).sort()
    expect(english.length).toBeGreaterThan(0)
    for (const language of ['zh-CN', 'zh-TW'] as const) {
      expect(Object.keys(tables[language] ?? {}).sort(), `${folder} ${language}`).toEqual(english)
    }
    for (const table of Object.values(tables)) {
      for (const [key, text] of Object.entries(table)) expect(text, key).not.toBe('')
    }
  })

  it("loads a tool page's tables only with the page", async () => {
    expect(Object.keys(sources).some((p) => p.startsWith('/src/views/sym/'))).toBe(false)
    expect(Object.keys(sources)).toEqual(expect.arrayContaining(['/src/locales/en-US.ts', '/src/views/setting/locales/zh-TW.ts']))
    setLocale('en-US')
    expect(i18n.global.t('sym.encrypt')).toBe('sym.encrypt')
    await loadPageMessages('sym')
    expect(i18n.global.t('sym.encrypt')).toBe('Encrypt')
    setLocale('zh-TW')
    expect(i18n.global.t('sym.encrypt')).toBe('加密')
  })

  it('has a title for every tool of the registry', () => {
    for (const entry of entries) expect(translateIn('zh-CN', entry.meta.locale)).not.toBe(entry.meta.locale)
  })

  it('merges areas per language, later tables adding to earlier ones', () => {
    const merged = assembleMessages({
      '/src/views/a/locales/en-US.ts': { 'a.x': 'A' },
      '/src/locales/en-US.ts': { 'frame.x': 'F', 'a.x': 'frame' },
      '/src/locales/zh-CN.ts': { 'frame.x': '框' },
      '/src/views/a/locales/README.ts': { ignored: 'yes' },
    })
    expect(merged['en-US']).toEqual({ 'frame.x': 'F', 'a.x': 'A' })
    expect(merged['zh-CN']).toEqual({ 'frame.x': '框' })
    expect(merged['zh-TW']).toEqual({})
  })

  it('looks dotted keys up whole and falls back to English', () => {
    setLocale('zh-TW')
    expect(i18n.global.t('setting.sidebar')).toBe('工具菜單')
    expect(i18n.global.t('setting.sidebar.title')).toBe('工具菜單配置')
    i18n.global.mergeLocaleMessage('en-US', { 'only.english': 'English only' })
    expect(i18n.global.t('only.english')).toBe('English only')
    setLocale('fr-FR')
    expect(i18n.global.locale.value).toBe('zh-CN')
    expect(document.documentElement.lang).toBe('zh-CN')
  })
})
