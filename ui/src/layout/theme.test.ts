import { describe, expect, it } from 'vitest'
import { readFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { FONT_FAMILIES, fontClasses, isDarkState, textOnlyRules } from './theme'

describe('isDarkState', () => {
  it.each([
    ['auto', true, 'light', true],
    ['auto', false, 'light', false],
    ['auto', false, 'dark', true],
    ['dark', false, 'light', true],
    ['light', true, 'light', false],
    ['light', false, 'dark', true],
    [undefined, false, 'dark', true],
  ])('mode %s, system dark %s, theme %s → %s', (mode, system, theme, expected) => {
    expect(isDarkState(mode, system, theme)).toBe(expected)
  })
})

describe('fontClasses', () => {
  it.each([
    ['hei', ['heti', 'heti--hei']],
    ['song', ['heti', 'heti--song']],
    ['kai', ['heti', 'heti--kai']],
    ['default', []],
    ['', []],
    [undefined, []],
  ])('%s → %j', (font, expected) => {
    expect(fontClasses(font)).toEqual(expected)
  })
})

describe('textOnlyRules', () => {
  const rulesOf = (css: string) => {
    const sheet = new CSSStyleSheet()
    sheet.replaceSync(css)
    return Array.from(sheet.cssRules)
  }

  it("keeps the faces and the body's text properties, never its box or the rules for what it holds", () => {
    const css = textOnlyRules(
      rulesOf(`@font-face { font-family: "Heti Song"; src: local("Songti SC") }
        .heti { max-width: 42em; font-size: 16px; line-height: 1.5; letter-spacing: .02em }
        .heti::after { clear: both }
        .heti:not(:lang(zh)) { letter-spacing: 0 }
        .heti, .heti--sans { font-family: sans-serif }
        .heti p, .heti table { margin: 12px }
        @media (prefers-color-scheme: dark) { .heti hr { color: #404040 } }
        .heti--song { font-family: "Heti Song", serif }`),
    )
    expect(css).toContain('@font-face')
    expect(css).toMatch(/^\.heti \{ letter-spacing: 0\.02em \}$/m)
    expect(css).toMatch(/^\.heti:not\(:lang\(zh\)\) \{ letter-spacing: 0(px)? \}$/m)
    expect(css).toMatch(/^\.heti, \.heti--sans \{ font-family: sans-serif \}$/m)
    expect(css).toMatch(/^\.heti--song \{ font-family: "Heti Song", serif \}$/m)
    expect(css).not.toMatch(/max-width|font-size|line-height|clear|margin|color|@media/)
  })

  it('gives the real style sheet its three families and nothing that sizes the frame', () => {
    const path = createRequire(`${process.cwd()}/`).resolve('heti/umd/heti.min.css')
    const css = textOnlyRules(rulesOf(readFileSync(path, 'utf8')))
    for (const family of Object.values(FONT_FAMILIES)) expect(css).toMatch(new RegExp(`^\\.${family} \\{ font-family: `, 'm'))
    expect(css).not.toMatch(/width|height|size|margin|padding|border|display|table/)
  })
})
