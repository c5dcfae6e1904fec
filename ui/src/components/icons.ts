// Icons by registry name. The program's own icons ("icon-font-<id>") come from its icon
// script; the kit icons that the window frame, the menu, the home page and the settings
// dialog draw come from one SVG sprite that the build puts into the page document (one
// <symbol> per icon, drawn with <use>), so start-up carries no icon component code. A
// tool whose registry entry names a kit icon adds it to SPRITE_ICONS.

/** The kit icons in the page document's sprite, by their kit name. */
export const SPRITE_ICONS = [
  // Registry entries.
  'icon-home',
  'icon-code-block',
  'icon-code-sandbox',
  'icon-copy',
  'icon-schedule',
  'icon-brush',
  'icon-calendar-clock',
  'icon-code',
  'icon-relation',
  'icon-gitlab',
  'icon-find-replace',
  'icon-translate',
  'icon-sync',
  'icon-qrcode',
  'icon-safe',
  'icon-idcard',
  'icon-lock',
  'icon-swap',
  'icon-code-square',
  // Drawn for a name that has no symbol.
  'icon-apps',
  // Title bar and sidebar.
  'icon-layout',
  'icon-settings',
  'icon-moon-fill',
  'icon-sun-fill',
  'icon-pushpin',
  'icon-minus',
  'icon-close',
  'icon-search',
  // Settings dialog tabs.
  'icon-bg-colors',
  'icon-send',
  'icon-copyright',
] as const

export type SpriteIcon = (typeof SPRITE_ICONS)[number]

export const FALLBACK_ICON: SpriteIcon = 'icon-apps'

export const OWN_ICON_PREFIX = 'icon-font-'

/** The symbol id of one of the program's own icons, or undefined for a kit icon. */
export function ownIconSymbol(name: string): string | undefined {
  if (!name.startsWith('icon-font')) return undefined
  return name.startsWith(OWN_ICON_PREFIX) ? name.slice(OWN_ICON_PREFIX.length) : name.slice('icon-font'.length)
}

const sprite: ReadonlySet<string> = new Set(SPRITE_ICONS)

/** The sprite symbol that draws a kit icon name: its own, or the fallback. */
export function spriteSymbol(name: string): SpriteIcon {
  return sprite.has(name) ? (name as SpriteIcon) : FALLBACK_ICON
}
