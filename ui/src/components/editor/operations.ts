// What pages do with an editor they received through onMount.
import type { AnyEditor, CodeEditor, EditorRuntime, Monaco } from './types'

type Disposable = { dispose(): void }

/** Runs the editor's format-document action (the formatter registered for its language). */
export async function formatDocument(editor: CodeEditor): Promise<void> {
  await editor.getAction('editor.action.formatDocument')?.run()
}

/** Decorates ranges with a style class; returns the handle that clears them again. */
export function decorate(editor: CodeEditor, ranges: Monaco.IRange[], className: string) {
  return editor.createDecorationsCollection(ranges.map((range) => ({ range, options: { inlineClassName: className } })))
}

/** What a whole-document formatter is told besides the text: the document's indentation and line break. */
export interface FormatterOptions {
  tabSize: number
  insertSpaces: boolean
  eol: string
}

/**
 * Registers a whole-document formatter for a language; registered after the editor's own
 * (a language's built-in one), it is the one the format-document action uses. It may
 * answer later (work in a worker); the editor drops the answer when the text changed
 * meanwhile.
 */
export function registerFormatter(
  runtime: EditorRuntime,
  language: string,
  format: (text: string, options: FormatterOptions) => string | Promise<string>,
): Disposable {
  return runtime.languages.registerDocumentFormattingEditProvider(language, {
    async provideDocumentFormattingEdits(model, options) {
      const range = model.getFullModelRange()
      const text = await format(model.getValue(), { tabSize: options.tabSize, insertSpaces: options.insertSpaces, eol: model.getEOL() })
      return [{ range, text }]
    },
  })
}

/** Registers keyword completions for a language: each word is offered as itself. */
export function registerKeywords(runtime: EditorRuntime, language: string, words: readonly string[]): Disposable {
  return runtime.languages.registerCompletionItemProvider(language, {
    provideCompletionItems(model, position) {
      const word = model.getWordUntilPosition(position)
      const range = new runtime.Range(position.lineNumber, word.startColumn, position.lineNumber, word.endColumn)
      return {
        suggestions: words.map((w) => ({
          label: w,
          kind: runtime.languages.CompletionItemKind.Keyword,
          insertText: w,
          range,
        })),
      }
    },
  })
}

/** The registered language ids, in registration order. */
export function languageIds(runtime: EditorRuntime): string[] {
  return runtime.languages.getLanguages().map((l) => l.id)
}

/** The plain editor of a handle (the modified side of a diff editor). */
export function textEditor(editor: AnyEditor): CodeEditor {
  return 'getModifiedEditor' in editor ? editor.getModifiedEditor() : editor
}

interface JsonDefaults {
  diagnosticsOptions: object
  setDiagnosticsOptions(options: object): void
}

/**
 * Ends the JSON language service's worker (it would otherwise idle on for two minutes); a
 * later JSON edit starts a new one. Setting its options again is what ends it.
 */
export function stopJsonWorker(runtime: EditorRuntime) {
  const loose = runtime as unknown as { jsonDefaults?: JsonDefaults; languages: { json?: { jsonDefaults?: JsonDefaults } } }
  const defaults = loose.jsonDefaults ?? loose.languages.json?.jsonDefaults
  defaults?.setDiagnosticsOptions(defaults.diagnosticsOptions)
}
