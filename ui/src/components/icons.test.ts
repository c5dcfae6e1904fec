import { describe, it, expect } from 'vitest'
import { resolve } from 'node:path'
import { registry } from '@/router/registry'
import { renderSprite, toSymbol } from '../../vite/iconSprite'
import { SPRITE_ICONS, FALLBACK_ICON, ownIconSymbol, spriteSymbol } from './icons'

describe('icon sprite', () => {
  it("draws every registry icon from the program's icon set or the sprite, never the fallback", () => {
    for (const tool of registry) {
      const icon = tool.meta.icon
      expect(ownIconSymbol(icon) ?? spriteSymbol(icon), tool.name).toBe(ownIconSymbol(icon) ?? icon)
    }
    expect(spriteSymbol('icon-not-in-the-sprite')).toBe(FALLBACK_ICON)
  })

  it("renders one symbol per listed kit icon with the component's shapes and stroke", async () => {
    const sprite = await renderSprite(resolve(__dirname, '../..'), SPRITE_ICONS)
    const doc = new DOMParser().parseFromString(`<svg xmlns="http://www.w3.org/2000/svg">${sprite}</svg>`, 'image/svg+xml')
    const symbols = [...doc.querySelectorAll('symbol')]
    expect(symbols.map((s) => s.id)).toEqual([...SPRITE_ICONS])
    for (const symbol of symbols) {
      expect(symbol.getAttribute('viewBox'), symbol.id).toBe('0 0 48 48')
      expect(symbol.querySelector('g')?.getAttribute('stroke-width'), symbol.id).toBe('4')
      expect(symbol.querySelectorAll('path, circle, rect').length, symbol.id).toBeGreaterThan(0)
    }
    // Filled shapes keep their own fill over the inherited none.
    const moon = symbols.find((s) => s.id === 'icon-moon-fill')
    expect(moon?.querySelector('path')?.getAttribute('fill')).toBe('currentColor')
  })

  it('refuses markup that is not a single svg element', () => {
    expect(() => toSymbol('x', '<div></div>')).toThrow(/not an <svg>/)
    expect(() => toSymbol('x', '<svg><path/></svg>')).toThrow(/viewBox/)
  })
})
