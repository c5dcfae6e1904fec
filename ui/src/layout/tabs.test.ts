import { describe, expect, it } from 'vitest'
import { tabsAfterClose, tabsAfterNavigation, type Tab } from './tabs'

const target = (name: string) => ({ name, title: name.toUpperCase(), icon: 'icon-home' })
const open = (names: string[], tabMode = true) => names.reduce<Tab[]>((tabs, name) => tabsAfterNavigation(tabs, target(name), tabMode), [])

describe('tabs', () => {
  it('adds a new page at the end and selects it', () => {
    const tabs = open(['home', 'regex', 'sym'])
    expect(tabs.map((t) => t.name)).toEqual(['home', 'regex', 'sym'])
    expect(tabs.map((t) => t.selected)).toEqual([false, false, true])
  })

  it('opening the same tool twice leaves one tab, selected, in its place', () => {
    const tabs = open(['home', 'regex', 'sym', 'regex'])
    expect(tabs.map((t) => t.name)).toEqual(['home', 'regex', 'sym'])
    expect(tabs.find((t) => t.selected)?.name).toBe('regex')
  })

  it('keeps the title a tab was opened with', () => {
    const first = open(['regex'])
    const again = tabsAfterNavigation(first, { name: 'regex', title: 'other language', icon: '' }, true)
    expect(again[0].title).toBe('REGEX')
  })

  it('without tab mode the list is just the target', () => {
    const tabs = open(['home', 'regex', 'sym'])
    expect(tabsAfterNavigation(tabs, target('qrcode'), false).map((t) => t.name)).toEqual(['qrcode'])
  })

  it('closing the first of three while the second is active shows the last', () => {
    const tabs = tabsAfterNavigation(open(['a', 'b', 'c']), target('b'), true)
    const { tabs: rest, next } = tabsAfterClose(tabs, 'a')
    expect(rest.map((t) => t.name)).toEqual(['b', 'c'])
    expect(next).toBe('c')
  })

  it('closing the last tab shows the new last one', () => {
    const { tabs, next } = tabsAfterClose(open(['a', 'b', 'c']), 'c')
    expect(tabs.map((t) => t.name)).toEqual(['a', 'b'])
    expect(next).toBe('b')
  })

  it('the only tab cannot be closed, nor an unknown one', () => {
    expect(tabsAfterClose(open(['a']), 'a')).toEqual({ tabs: open(['a']) })
    expect(tabsAfterClose(open(['a', 'b']), 'x').next).toBeUndefined()
  })
})
