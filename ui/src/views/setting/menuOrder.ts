// Reordering in the tool menu dialog.

/** Where an entry was dropped relative to another: before (-1), onto (0) or after (1). */
export type DropPosition = -1 | 0 | 1

/**
 * The list after dragging `dragged` onto `target`: dropped before or onto the target it
 * goes just before it, dropped after it just after it.
 */
export function moveEntry(order: readonly string[], dragged: string, target: string, position: number): string[] {
  if (dragged === target || !order.includes(dragged) || !order.includes(target)) return [...order]
  const rest = order.filter((name) => name !== dragged)
  const at = rest.indexOf(target) + (position > 0 ? 1 : 0)
  return [...rest.slice(0, at), dragged, ...rest.slice(at)]
}
