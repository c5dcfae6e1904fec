// The editor's light and dark themes: the built-in ones with the colours that fall below
// a contrast of 4.5:1 on their background raised (line numbers, the red, magenta and grey
// tokens of SQL and XML).
import type { EditorRuntime } from './types'

export const LIGHT = 'quorvane-light'
export const DARK = 'quorvane-dark'

const defined = new WeakSet<object>()

/** Defines both themes in the runtime's editor once. */
export function defineThemes(runtime: EditorRuntime) {
  const editor = runtime.editor
  if (defined.has(editor)) return
  defined.add(editor)
  editor.defineTheme(LIGHT, {
    base: 'vs',
    inherit: true,
    rules: [
      { token: 'attribute.name', foreground: 'c50000' },
      { token: 'string.sql', foreground: 'c50000' },
      { token: 'predefined', foreground: '9c009c' },
      { token: 'operator.sql', foreground: '57606b' },
    ],
    colors: { 'editorLineNumber.foreground': '#1d6479', 'editorLineNumber.dimmedForeground': '#56707a' },
  })
  editor.defineTheme(DARK, {
    base: 'vs-dark',
    inherit: true,
    rules: [{ token: 'string.sql', foreground: 'f48771' }],
    colors: { 'editorLineNumber.foreground': '#a6a6a6', 'editorLineNumber.dimmedForeground': '#8c8c8c' },
  })
}
