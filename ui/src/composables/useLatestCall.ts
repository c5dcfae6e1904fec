// The latest-call runner for a component: a `LatestCall` whose busy state is a ref, with a
// delayed spinner flag, dropped when the component unmounts.
import { getCurrentInstance, onBeforeUnmount, ref, type Ref } from 'vue'
import { LatestCall, type LatestCallOptions } from './latestCall'
import { useDelayedFlag, SPINNER_DELAY_MS } from './useDelayedFlag'

export interface UseLatestCall<Req, Res> {
  runner: LatestCall<Req, Res>
  /** True while a call runs. */
  busy: Ref<boolean>
  /** True once a call has run longer than the spinner delay (quick calls never flicker). */
  spinning: Ref<boolean>
}

export function useLatestCall<Req, Res>(
  options: Omit<LatestCallOptions<Req, Res>, 'onBusy'>,
  spinnerDelayMs = SPINNER_DELAY_MS,
): UseLatestCall<Req, Res> {
  const busy = ref(false)
  const runner = new LatestCall<Req, Res>({ ...options, onBusy: (running) => (busy.value = running) })
  const spinning = useDelayedFlag(busy, spinnerDelayMs)
  if (getCurrentInstance()) onBeforeUnmount(() => runner.cancel())
  return { runner, busy, spinning }
}
