// Converts off the page's thread: a huge value can take seconds to write in many radices.
import { convertRows } from './baseConvert'
import type { ConvertRequest } from './baseConvert'

self.onmessage = (event: MessageEvent<ConvertRequest>) => {
  const { value, source, targets } = event.data
  self.postMessage(convertRows(value, source, targets))
}
