import { describe, expect, it } from 'vitest'
import { entries } from '@/router/routes'
import { homeTiles } from './tiles'

describe('homeTiles', () => {
  it('has every tool but home, in registry order', () => {
    const tiles = homeTiles(entries)
    expect(tiles).toHaveLength(15)
    expect(tiles[0]).toEqual({ name: 'json-editor', icon: 'icon-code-block', locale: 'menu.json.editor' })
    expect(tiles.at(-1)?.name).toBe('sym')
  })
})
