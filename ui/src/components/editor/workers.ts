// The editor's workers, from the page bundle: they serve the compiled-in copy and the
// remote copy alike (a page may not start workers from another origin).
import EditorWorker from './editor.worker?worker'
import JsonWorker from 'monaco-esm/language/json/json.worker.js?worker'

/** The JSON language service has a worker of its own; every other language the generic one. */
export function editorWorker(label: string): Worker {
  return label === 'json' ? new JsonWorker() : new EditorWorker()
}

/** Points the editor at the bundled workers; done before the first editor is created. */
export function installWorkers() {
  ;(self as unknown as { MonacoEnvironment: object }).MonacoEnvironment = {
    getWorker: (_moduleId: string, label: string) => editorWorker(label),
  }
}
