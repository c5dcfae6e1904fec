// A flag that follows another one, but turns on only after the source has stayed on for a
// while: a spinner that shows for slow work and never flickers for quick work.
import { getCurrentScope, onScopeDispose, ref, watch, type Ref } from 'vue'

/** How long work runs before a spinner shows. */
export const SPINNER_DELAY_MS = 200

export function useDelayedFlag(source: Ref<boolean>, delayMs = SPINNER_DELAY_MS): Ref<boolean> {
  const flag = ref(false)
  let timer: ReturnType<typeof setTimeout> | undefined
  const stop = watch(
    source,
    (on) => {
      clearTimeout(timer)
      timer = undefined
      if (!on) flag.value = false
      else if (!flag.value) timer = setTimeout(() => (flag.value = true), delayMs)
    },
    { immediate: true },
  )
  if (getCurrentScope())
    onScopeDispose(() => {
      clearTimeout(timer)
      stop()
    })
  return flag
}
