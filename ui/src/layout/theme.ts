// How the theme follows the user's mode or the system, and the typesetting fonts.

export type ThemeMode = 'light' | 'dark' | 'auto'

/** Dark when the mode is "auto" and the system prefers dark, or the mode is "dark"; else whether the theme in force is dark. */
export function isDarkState(mode: string | undefined, systemDark: boolean, theme: string | undefined): boolean {
  if (mode === 'auto' && systemDark) return true
  if (mode === 'dark') return true
  return theme === 'dark'
}

export const FONT_FAMILIES: Record<string, string> = { hei: 'heti--hei', song: 'heti--song', kai: 'heti--kai' }

/** The body classes for a font choice: the typesetting base class and its family, or none. */
export function fontClasses(fontEnhance: string | undefined): string[] {
  const family = fontEnhance ? FONT_FAMILIES[fontEnhance] : undefined
  return family ? ['heti', family] : []
}
