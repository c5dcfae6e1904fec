// The tab rules of the content area.

export interface Tab {
  /** Page name of the tab's route. */
  name: string
  /** Translated title at the time the tab was opened. */
  title: string
  /** Message key of the title: the tab bar shows it in the current language. */
  titleKey?: string
  icon: string
  selected: boolean
}

/**
 * The tab list after a navigation to `target`: without tab mode just the target; with it
 * the target is added at the end unless a tab of that name exists. The target's tab is
 * the selected one.
 */
export function tabsAfterNavigation(tabs: readonly Tab[], target: Omit<Tab, 'selected'>, tabMode: boolean): Tab[] {
  const list = !tabMode
    ? [{ ...target, selected: true }]
    : tabs.some((t) => t.name === target.name)
      ? [...tabs]
      : [...tabs, { ...target, selected: true }]
  return list.map((t) => ({ ...t, selected: t.name === target.name }))
}

/**
 * Closing a tab: allowed only while there is more than one. The tab is removed and the
 * page to show next is the last tab of the list, whichever tab was closed.
 */
export function tabsAfterClose(tabs: readonly Tab[], name: string): { tabs: Tab[]; next?: string } {
  if (tabs.length <= 1 || !tabs.some((t) => t.name === name)) return { tabs: [...tabs] }
  const rest = tabs.filter((t) => t.name !== name)
  return { tabs: rest, next: rest[rest.length - 1].name }
}
