// trace/Trace: analytics events from the pages, sent without waiting.
import { bound } from './bound'

export interface EventData {
  event: string
  properties?: Record<string, unknown>
}

export const Trace = {
  TraceEvent: (data: EventData) => bound('trace.Trace.TraceEvent', data),
  Profile: () => bound('trace.Trace.Profile'),
}
