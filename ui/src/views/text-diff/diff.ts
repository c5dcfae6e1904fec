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
