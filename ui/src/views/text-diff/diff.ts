// The text diff page's samples and language list.

export const LEFT_SAMPLE = [
  'const config = {',
  "  mode: 'split', ",
  "  theme: 'dark',",
  "  language: 'javascript',",
  "  prev: 'const a = 1',",
  "  current: 'const a = 2',",
  '}',
].join('\n')

export const RIGHT_SAMPLE = [
  'const config = {',
  "  mode: 'split',",
  "  theme: 'light',",
  "  language: 'javascript',",
  "  prev: 'const a = 2',",
  "  current: 'const a = 1',",
  '}',
].join('\n')

/** The ids offered: every registered id, in registration order, without the freemarker2 variants. */
export function offeredLanguages(registered: readonly string[]): string[] {
  return registered.filter((id) => !id.startsWith('freemarker2.'))
}

/**
 * From this length on a side's brackets are not coloured: the colouring collects the
 * brackets of a whole line for every wrapped row it draws, which takes the page seconds
 * on a minified document of a few megabytes.
 */
export const NO_BRACKET_COLOURS = 1024 * 1024

/** Whether a side of this length has its brackets coloured. */
export const coloursBrackets = (length: number) => length < NO_BRACKET_COLOURS
