import { describe, expect, it } from 'vitest'
import { entries } from '@/router/routes'
import { homeTiles } from './tiles'

describe('homeTiles', () => {
  it('has every tool but home, in registry order', () => {
    const tiles = homeTiles(entries)
    expect(tiles.map((t) => t.name)).toEqual(entries.filter((e) => e.name !== 'home').map((e) => e.name))
    expect(tiles[0]).toEqual({ name: 'json-editor', icon: 'icon-code-block', locale: 'menu.json.editor' })
  })
})
