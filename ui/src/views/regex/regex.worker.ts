// Finds the matches of the regular-expression page away from the page, where a pattern
// that backtracks without end can be stopped.
import { findMatches } from './regex'

self.onmessage = (event: MessageEvent<{ id: number; text: string; pattern: string }>) => {
  const { id, text, pattern } = event.data
  self.postMessage({ id, matches: findMatches(text, pattern) })
}
