import { describe, expect, it } from 'vitest'
import { placeTooltip } from './tooltip'

const viewport = { width: 1000, height: 650 }
const bubble = { width: 100, height: 30 }

describe('placeTooltip', () => {
  it.each([
    // A title-bar button at the top edge: below it, centred.
    ['top edge', { left: 400, top: 0, width: 30, height: 30 }, { left: 365, top: 40, side: 'bottom', arrowLeft: 50 }],
    // Room above: above it.
    ['room above', { left: 400, top: 200, width: 30, height: 30 }, { left: 365, top: 160, side: 'top', arrowLeft: 50 }],
    // At the right edge the bubble moves in; the arrow still points at the button.
    ['right edge', { left: 970, top: 0, width: 30, height: 30 }, { left: 900, top: 40, side: 'bottom', arrowLeft: 85 }],
    // At the left edge likewise, the arrow kept inside the bubble's rounded end.
    ['left edge', { left: 0, top: 0, width: 10, height: 30 }, { left: 0, top: 40, side: 'bottom', arrowLeft: 8 }],
  ])('%s', (_name, button, expected) => {
    expect(placeTooltip(button, bubble, viewport)).toEqual(expected)
  })
})
