// trace/Trace: analytics events from the pages, sent without waiting.
import { call } from './transport'

export interface EventData {
  event: string
  properties?: Record<string, unknown>
}

export const Trace = {
  TraceEvent: (data: EventData) => call<void>('trace', 'Trace', 'TraceEvent', [data]),
  Profile: () => call<void>('trace', 'Trace', 'Profile'),
}
