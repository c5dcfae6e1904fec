import { afterEach, describe, expect, it } from 'vitest'
import { closeTrap, focusInto, openTrap, resetTraps, type FocusTrap } from './focusTrap'

// A dialog of buttons drawn into the document, with the trap's open/close calls made the
// way the window frame makes them.
function dialog(labels: string[]) {
  const root = document.createElement('div')
  root.setAttribute('role', 'dialog')
  for (const label of labels) {
    const b = document.createElement('button')
    b.textContent = label
    root.append(b)
  }
  let open = false
  const trap: FocusTrap = { root: () => (open ? root : undefined), close: () => hide() }
  function show() {
    openTrap(trap)
    document.body.append(root)
    open = true
    focusInto(root)
  }
  function hide() {
    closeTrap(trap)
    root.remove()
    open = false
  }
  return { root, show, hide, isOpen: () => open, button: (i: number) => root.querySelectorAll('button')[i] }
}

function page(label: string) {
  const b = document.createElement('button')
  b.textContent = label
  document.body.append(b)
  return b
}

const key = (k: string, shiftKey = false) => {
  const target = document.activeElement ?? document.body
  const e = new KeyboardEvent('keydown', { key: k, shiftKey, bubbles: true, cancelable: true })
  target.dispatchEvent(e)
  return e
}
const label = () => (document.activeElement as HTMLElement | null)?.textContent

describe('dialog focus', () => {
  afterEach(() => {
    resetTraps()
    document.body.innerHTML = ''
  })

  it('takes the focus, cycles Tab inside, closes on Escape and returns the focus to its opener', () => {
    const opener = page('settings')
    page('behind')
    opener.focus()
    const d = dialog(['a', 'b', 'c'])
    d.show()
    expect(document.activeElement).toBe(d.root)
    const seen: (string | null | undefined)[] = []
    for (let i = 0; i < 4; i++) {
      if (key('Tab').defaultPrevented === false) {
        // The browser would move on by itself; do what it does for the next control.
        const buttons = [...d.root.querySelectorAll('button')]
        buttons[buttons.indexOf(document.activeElement as HTMLButtonElement) + 1]?.focus()
      }
      seen.push(label())
    }
    expect(seen).toEqual(['a', 'b', 'c', 'a'])
    key('Tab', true)
    expect(label()).toBe('c')
    key('Escape')
    expect(d.isOpen()).toBe(false)
    expect(document.activeElement).toBe(opener)
  })

  it('Escape still closes when the focus fell to the page body, and focus behind is pulled back', () => {
    const opener = page('settings')
    const behind = page('behind')
    opener.focus()
    const d = dialog(['a'])
    d.show()
    behind.focus()
    expect(d.root.contains(document.activeElement)).toBe(true)
    ;(document.activeElement as HTMLElement).blur()
    expect(document.activeElement).toBe(document.body)
    key('Tab')
    expect(label()).toBe('a')
    ;(document.activeElement as HTMLElement).blur()
    key('Escape')
    expect(d.isOpen()).toBe(false)
    expect(document.activeElement).toBe(opener)
  })

  it('a dialog opened from a dialog closes first and gives the focus back to its opener inside the first', () => {
    const opener = page('settings')
    opener.focus()
    const outer = dialog(['config', 'other'])
    outer.show()
    outer.button(0).focus()
    const inner = dialog(['save'])
    inner.show()
    key('Escape')
    expect(inner.isOpen()).toBe(false)
    expect(outer.isOpen()).toBe(true)
    expect(label()).toBe('config')
    key('Escape')
    expect(outer.isOpen()).toBe(false)
    expect(document.activeElement).toBe(opener)
  })

  it('takes the opener from the pressed control when clicking did not focus it', () => {
    const opener = page('settings')
    opener.dispatchEvent(new Event('pointerdown', { bubbles: true }))
    const d = dialog(['a'])
    d.show()
    d.hide()
    expect(document.activeElement).toBe(opener)
  })
})
