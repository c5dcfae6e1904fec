// Where a title-bar tooltip goes: centred on its button, above it when the window has room
// there and below it otherwise (the bar sits at the window's top edge, so in practice
// below), 10 pixels from the button, and kept inside the window horizontally. The arrow
// points at the button's centre wherever the bubble had to move.

/** Pointer rest before a tooltip shows, in milliseconds. */
export const TOOLTIP_DELAY = 1000
/** Time the pointer may take from a button to the next before the tooltip goes. */
export const TOOLTIP_LEAVE_DELAY = 100
/** Gap between the button and the bubble. */
export const TOOLTIP_OFFSET = 10
/** The arrow's half width: it stays this far inside the bubble's ends. */
const ARROW_INSET = 8

export interface Rect {
  left: number
  top: number
  width: number
  height: number
}

export interface Size {
  width: number
  height: number
}

export interface TooltipPlacement {
  left: number
  top: number
  side: 'top' | 'bottom'
  /** The arrow's centre, from the bubble's left edge. */
  arrowLeft: number
}

export function placeTooltip(button: Rect, bubble: Size, viewport: Size): TooltipPlacement {
  const centre = button.left + button.width / 2
  const above = button.top - bubble.height - TOOLTIP_OFFSET
  const side = above >= 0 ? 'top' : 'bottom'
  const top = side === 'top' ? above : button.top + button.height + TOOLTIP_OFFSET
  const wanted = Math.round(centre - bubble.width / 2)
  const left = Math.max(0, Math.min(wanted, viewport.width - bubble.width))
  const arrowLeft = Math.max(ARROW_INSET, Math.min(centre - left, bubble.width - ARROW_INSET))
  return { left, top, side, arrowLeft }
}
