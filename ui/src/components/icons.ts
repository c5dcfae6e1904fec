// Kit icons that registry entries name, by their kit name. A tool whose entry names an
// icon not listed here adds it here.
import type { Component } from 'vue'
import {
  IconHome,
  IconCodeBlock,
  IconCodeSandbox,
  IconCopy,
  IconSchedule,
  IconBrush,
  IconCalendarClock,
  IconCode,
  IconRelation,
  IconGitlab,
  IconFindReplace,
  IconTranslate,
  IconSync,
  IconQrcode,
  IconApps,
} from '@arco-design/web-vue/es/icon'

export const kitIcons: Record<string, Component> = {
  'icon-home': IconHome,
  'icon-code-block': IconCodeBlock,
  'icon-code-sandbox': IconCodeSandbox,
  'icon-copy': IconCopy,
  'icon-schedule': IconSchedule,
  'icon-brush': IconBrush,
  'icon-calendar-clock': IconCalendarClock,
  'icon-code': IconCode,
  'icon-relation': IconRelation,
  'icon-gitlab': IconGitlab,
  'icon-find-replace': IconFindReplace,
  'icon-translate': IconTranslate,
  'icon-sync': IconSync,
  'icon-qrcode': IconQrcode,
}

export const fallbackIcon = IconApps

export const OWN_ICON_PREFIX = 'icon-font-'

/** The symbol id of one of the program's own icons, or undefined for a kit icon. */
export function ownIconSymbol(name: string): string | undefined {
  if (!name.startsWith('icon-font')) return undefined
  return name.startsWith(OWN_ICON_PREFIX) ? name.slice(OWN_ICON_PREFIX.length) : name.slice('icon-font'.length)
}
