// Keyboard focus for the window-style dialogs: the dialog opened last holds the focus,
// Tab and Shift+Tab cycle through its controls, Escape closes it wherever the focus is
// (also when a re-render dropped the focus to the page body), and closing it gives the
// focus back to the control that opened it.

export interface FocusTrap {
  /** The dialog's element, once drawn. */
  root(): HTMLElement | undefined
  /** Closes the dialog (Escape). */
  close(): void
}

interface Entry {
  trap: FocusTrap
  opener: HTMLElement | null
}

const stack: Entry[] = []
let lastPointerTarget: HTMLElement | null = null
let installed = false

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"]), [contenteditable="true"]'

/** The controls of an element that Tab reaches, in document order. */
export function focusables(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((el) => {
    if (el.closest('[inert], [aria-hidden="true"]')) return false
    // Hidden controls (display: none somewhere above) are skipped.
    return typeof el.checkVisibility === 'function' ? el.checkVisibility() : el.getClientRects().length > 0
  })
}

// Pop-ups of the component kit (select lists, pop-overs, tooltips) are drawn outside the
// dialog but belong to it while open.
const inPopup = (el: Element) => el.closest('.arco-trigger-popup, .arco-select-dropdown, .arco-popover-popup') !== null

function top(): Entry | undefined {
  return stack[stack.length - 1]
}

/** Moves the focus into a dialog: to its element itself, so no control is triggered. */
export function focusInto(root: HTMLElement) {
  if (!root.hasAttribute('tabindex')) root.setAttribute('tabindex', '-1')
  root.focus({ preventScroll: true })
}

function openerCandidate(): HTMLElement | null {
  const active = document.activeElement as HTMLElement | null
  if (active && active !== document.body) return active
  // Some engines do not focus a button on click: take the control the pointer pressed.
  return lastPointerTarget?.isConnected ? lastPointerTarget : null
}

function onPointerDown(e: Event) {
  const target = e.target as HTMLElement | null
  lastPointerTarget = (target?.closest?.(FOCUSABLE) as HTMLElement | null) ?? null
}

function onKeyDown(e: KeyboardEvent) {
  const entry = top()
  if (!entry) return
  const root = entry.trap.root()
  if (!root) return
  const active = document.activeElement as HTMLElement | null
  if (e.key === 'Escape') {
    // A kit pop-up (an open select list) takes its own Escape first.
    if (e.defaultPrevented || (active && inPopup(active))) return
    e.preventDefault()
    e.stopPropagation()
    entry.trap.close()
    return
  }
  if (e.key !== 'Tab') return
  const controls = focusables(root)
  const inside = active !== null && root.contains(active)
  if (controls.length === 0) {
    e.preventDefault()
    focusInto(root)
    return
  }
  const first = controls[0]
  const last = controls[controls.length - 1]
  if (e.shiftKey && (!inside || active === first || active === root)) {
    e.preventDefault()
    last.focus()
  } else if (!e.shiftKey && (!inside || active === last)) {
    e.preventDefault()
    first.focus()
  }
}

// Focus that lands behind the dialog (a click on the page, a script) goes back into it.
function onFocusIn(e: FocusEvent) {
  const entry = top()
  const root = entry?.trap.root()
  const target = e.target as HTMLElement | null
  if (!root || !target || target === document.body || root.contains(target) || inPopup(target)) return
  // A dialog above this one (opened from it) may hold the focus while it opens.
  if (stack.some((other) => other !== entry && other.trap.root()?.contains(target))) return
  focusInto(root)
}

function install() {
  if (installed || typeof document === 'undefined') return
  installed = true
  document.addEventListener('pointerdown', onPointerDown, true)
  document.addEventListener('keydown', onKeyDown)
  document.addEventListener('focusin', onFocusIn)
}

/** A dialog opened: it takes the focus once drawn (see `focusInto`). */
export function openTrap(trap: FocusTrap) {
  install()
  if (stack.some((e) => e.trap === trap)) return
  stack.push({ trap, opener: openerCandidate() })
}

/** A dialog closed: the focus goes back to its opener, or to the dialog below it. */
export function closeTrap(trap: FocusTrap) {
  const index = stack.findIndex((e) => e.trap === trap)
  if (index === -1) return
  const [entry] = stack.splice(index, 1)
  if (index !== stack.length) return // not the top one: the focus stays where it is
  const root = trap.root()
  const active = document.activeElement
  const focusWasHere = !active || active === document.body || (root?.contains(active) ?? false)
  if (!focusWasHere) return
  const below = top()?.trap.root()
  if (entry.opener?.isConnected && (!below || below.contains(entry.opener))) entry.opener.focus({ preventScroll: true })
  else if (below) focusInto(below)
}

/** For tests: forget every open dialog. */
export function resetTraps() {
  stack.length = 0
  lastPointerTarget = null
}
