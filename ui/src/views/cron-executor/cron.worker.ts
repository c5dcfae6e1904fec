// Searches run times off the page's thread: an expression that rarely fires can keep the
// search busy for seconds before the library gives up.
import { nextRuns } from './cron'

self.onmessage = (event: MessageEvent<{ expression: string; now: number }>) => {
  self.postMessage(nextRuns(event.data.expression, new Date(event.data.now)))
}
