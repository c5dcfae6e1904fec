// The title bar's tooltips: one bubble for all its buttons, shown once the pointer has
// rested on a button for TOOLTIP_DELAY and gone shortly after it leaves. The bar's four
// buttons used to carry a kit tooltip each, whose trigger machinery (observers, popup
// manager, teleports) was built at start for bubbles that most sessions never show.
import { onScopeDispose, shallowRef } from 'vue'
import { TOOLTIP_DELAY, TOOLTIP_LEAVE_DELAY } from './tooltip'

export interface ShownTooltip {
  anchor: HTMLElement
  /** Read when drawn, so a language switch reaches a bubble on screen. */
  text: () => string
}

export function useTooltip() {
  const shown = shallowRef<ShownTooltip | null>(null)
  let showTimer: ReturnType<typeof setTimeout> | undefined
  let hideTimer: ReturnType<typeof setTimeout> | undefined

  function enter(anchor: HTMLElement, text: () => string) {
    clearTimeout(showTimer)
    if (shown.value?.anchor === anchor) {
      // Back on the button whose bubble is still up: keep it.
      clearTimeout(hideTimer)
      return
    }
    showTimer = setTimeout(() => {
      clearTimeout(hideTimer)
      shown.value = { anchor, text }
    }, TOOLTIP_DELAY)
  }

  function leave() {
    clearTimeout(showTimer)
    clearTimeout(hideTimer)
    hideTimer = setTimeout(() => {
      shown.value = null
    }, TOOLTIP_LEAVE_DELAY)
  }

  /** Pointer handlers for a button whose tooltip reads text(). */
  function on(text: () => string) {
    return {
      onPointerenter: (e: PointerEvent) => enter(e.currentTarget as HTMLElement, text),
      onPointerleave: leave,
    }
  }

  onScopeDispose(() => {
    clearTimeout(showTimer)
    clearTimeout(hideTimer)
  })

  return { shown, enter, leave, on }
}
