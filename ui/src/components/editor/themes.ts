// The editor's light and dark themes: the built-in ones with the colours that fall below
// a contrast of 4.5:1 on their background raised (line numbers, a bracket colour, numbers,
// and the red, magenta and grey tokens of SQL and XML).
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
      { token: 'predefined.sql', foreground: '9c009c' },
      { token: 'number', foreground: '0a6e47' },
      { token: 'operator.sql', foreground: '57606b' },
    ],
    colors: {
      'editorLineNumber.foreground': '#1d6479',
      'editorLineNumber.dimmedForeground': '#56707a',
      'editorBracketHighlight.foreground2': '#1f7a1f',
    },
  })
  editor.defineTheme(DARK, {
    base: 'vs-dark',
    inherit: true,
    rules: [
      { token: 'string.sql', foreground: 'f48771' },
      { token: 'operator.sql', foreground: '9aa7b4' },
      { token: 'delimiter', foreground: 'a0a0a0' },
    ],
    colors: { 'editorLineNumber.foreground': '#a6a6a6', 'editorLineNumber.dimmedForeground': '#8c8c8c' },
  })
}
