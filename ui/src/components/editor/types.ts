// Types of the editor runtime, shared by the component, its loader and the pages.
import type * as Monaco from 'monaco-editor'

// The language services of TypeScript, CSS and HTML are not part of the compiled-in copy.
export type EditorRuntime = Omit<typeof Monaco, 'lsp' | 'css' | 'html' | 'json' | 'typescript'>
export type CodeEditor = Monaco.editor.IStandaloneCodeEditor
export type DiffEditor = Monaco.editor.IStandaloneDiffEditor
export type AnyEditor = CodeEditor | DiffEditor
export type EditorOptions = Monaco.editor.IStandaloneEditorConstructionOptions & Monaco.editor.IDiffEditorConstructionOptions
export type { Monaco }
