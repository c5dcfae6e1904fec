// Keyboard shortcuts of the main window.

export interface KeyPress {
  key: string
  metaKey: boolean
  ctrlKey: boolean
  altKey: boolean
  shiftKey: boolean
}

const MODIFIERS: Record<string, keyof Omit<KeyPress, 'key'>> = {
  meta: 'metaKey',
  ctrl: 'ctrlKey',
  control: 'ctrlKey',
  alt: 'altKey',
  shift: 'shiftKey',
}

/** The shortcuts by name: modifiers first, the key last. Meta is command on macOS, the Windows key elsewhere. */
export const SHORTCUTS: Record<string, readonly string[]> = {
  openSetting: ['meta', ','],
}

/**
 * A one-key shortcut matches when the pressed key equals it; a longer one when every
 * modifier it lists is held and the pressed key equals its last entry.
 */
export function matchesShortcut(keys: readonly string[], press: KeyPress): boolean {
  if (keys.length === 0) return false
  const last = keys[keys.length - 1].toLowerCase()
  if (press.key.toLowerCase() !== last) return false
  return keys.slice(0, -1).every((modifier) => {
    const flag = MODIFIERS[modifier.toLowerCase()]
    return flag !== undefined && press[flag]
  })
}

/** The name of the first shortcut the key press matches. */
export function matchShortcut(press: KeyPress, shortcuts: Record<string, readonly string[]> = SHORTCUTS): string | undefined {
  return Object.keys(shortcuts).find((name) => matchesShortcut(shortcuts[name], press))
}
