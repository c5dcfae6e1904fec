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

/**
 * The typesetting style sheet is written for articles: besides its faces and families it
 * caps the width of the element it styles (42em), sets its size and line height, and
 * restyles tables, headings, paragraphs and lists inside it. On the body that would
 * reshape the whole window. Only what shapes text applies there: the faces, and the
 * family, spacing and smoothing of the body's own rules, which every element inherits.
 */
const TEXT_PROPERTIES = ['font-family', 'letter-spacing', '-webkit-font-smoothing']

/** A selector of the body itself: the base class or a modifier, with language conditions. */
const BODY_SELECTOR = /^\.heti(--[a-z0-9-]+)?(:not\(:lang\([a-z-]+\)\))*$/i

/** The text-shaping part of the typesetting rules, as style sheet text. */
export function textOnlyRules(rules: Iterable<CSSRule>): string {
  const kept: string[] = []
  for (const rule of rules) {
    if (rule.cssText.startsWith('@font-face')) {
      kept.push(rule.cssText)
      continue
    }
    const style = (rule as CSSStyleRule).style
    const selectors = ((rule as CSSStyleRule).selectorText ?? '')
      .split(',')
      .map((s) => s.trim())
      .filter((s) => BODY_SELECTOR.test(s))
    if (!style || selectors.length === 0) continue
    const declarations = TEXT_PROPERTIES.filter((p) => style.getPropertyValue(p) !== '').map(
      (p) => `${p}: ${style.getPropertyValue(p)}${style.getPropertyPriority(p) ? ' !important' : ''}`,
    )
    if (declarations.length) kept.push(`${selectors.join(', ')} { ${declarations.join('; ')} }`)
  }
  return kept.join('\n')
}
