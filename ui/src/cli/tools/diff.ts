// quorvane diff FILE1 FILE2 [--ignore-whitespace]: a unified diff of two texts (three
// lines of context), empty when they are equal. Ends with status 1 when they differ, as
// diff does.
import { createTwoFilesPatch } from 'diff'
import type { Runner } from '../frame'

/** The unified diff of two texts; empty when they do not differ. */
export function unifiedDiff(left: string, right: string, leftName: string, rightName: string, ignoreWhitespace: boolean): string {
  const patch = createTwoFilesPatch(leftName, rightName, left, right, undefined, undefined, { context: 3, ignoreWhitespace })
  // The library's patch starts with a separator line and always has both file headers;
  // a diff without hunks means the texts are equal.
  const body = patch.slice(patch.indexOf('--- '))
  return body.includes('\n@@ ') ? body : ''
}

export const run: Runner = ({ args, options, readText }) => {
  const [leftName, rightName] = args
  const patch = unifiedDiff(readText(leftName), readText(rightName), leftName, rightName, options['ignore-whitespace'] === true)
  // The patch ends with its own line end.
  return { stdout: patch, status: patch ? 1 : 0 }
}
