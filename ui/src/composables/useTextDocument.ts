// A document in the code editor that the page's actions reshape as a whole (the JSON, XML
// and SQL editors). Actions run through the latest-call runner: one at a time, a newer one
// replacing any still waiting, a reply that a newer action or an edit made stale dropped,
// and the delayed spinner while one takes long. The user's text is never replaced by a
// failure: a failing action leaves the document as it was.
import { onActivated, onDeactivated, onMounted, ref, shallowRef } from 'vue'
import { useRoute } from 'vue-router'
import { ClipboardGetText } from '@/bridge/clipboard'
import { textEditor } from '@/components/editor/operations'
import type { AnyEditor, CodeEditor, EditorRuntime } from '@/components/editor/types'
import { useLatestCall } from './useLatestCall'
import { textWork } from '@/workers/textWork'

/** An action's work: the new text for the document as it is, or undefined to keep it. */
export type Reshape = (source: string) => Promise<string | undefined>

export interface TextDocumentOptions {
  /** The text the page opens with. */
  initial: string
  /** With it, the launcher's clipboard route query fills the document with clipboard text it accepts. */
  acceptsLauncherText?: (text: string) => boolean
  /** Told of an action's failure (the document stays as it was). */
  onError?: (error: unknown) => void
  /** Called once the editor exists, with its runtime (to register language features). */
  onMount?: (editor: CodeEditor, runtime: EditorRuntime) => void
}

/** The editor's model and version when an action starts: its reply applies only to that. */
function stampOf(editor: CodeEditor | undefined) {
  const model = editor?.getModel()
  return { model, version: model?.getAlternativeVersionId() }
}

export function useTextDocument(options: TextDocumentOptions) {
  const text = ref(options.initial)
  const editor = shallowRef<CodeEditor>()

  /** The document as the editor has it now (a large text reaches the page after a short pause). */
  function current(): string {
    // A page that was left has no editor (it gave it back): the page's text is the document.
    return editor.value?.getModel() ? editor.value.getValue() : text.value
  }

  const { runner, spinning } = useLatestCall<Reshape, { result: string | undefined; stamp: ReturnType<typeof stampOf> }>({
    call: async (reshape) => {
      const stamp = stampOf(editor.value)
      return { result: await reshape(current()), stamp }
    },
    onResult: ({ result, stamp }) => {
      const now = stampOf(editor.value)
      // The user edited, or the page replaced, the text while the action ran: keep theirs.
      if (result === undefined || now.model !== stamp.model || now.version !== stamp.version) return
      text.value = result
    },
    onError: (error) => (options.onError ?? console.error)(error),
  })

  function onMount(e: AnyEditor, runtime?: EditorRuntime) {
    editor.value = textEditor(e)
    if (runtime) options.onMount?.(editor.value, runtime)
  }

  /** Replaces the document (the sample, the clipboard's text). */
  function replace(next: string) {
    text.value = next
  }

  // A clipboard that could not be read keeps the document (the user has been told why).
  async function fromClipboard() {
    const clip = await ClipboardGetText().catch(() => undefined)
    if (clip !== undefined) replace(clip)
  }

  // A page left for another gives its text worker back (a later large action starts one).
  onDeactivated(() => textWork.release())

  const accepts = options.acceptsLauncherText
  if (accepts) {
    const route = useRoute()
    const launcherClipboard = async () => {
      if (route.query.clipboard !== 'true') return
      const clip = await ClipboardGetText().catch(() => '')
      if (clip && accepts(clip)) replace(clip)
    }
    onMounted(launcherClipboard)
    onActivated(launcherClipboard)
  }

  return {
    text,
    editor,
    spinning,
    onMount,
    current,
    replace,
    fromClipboard,
    /** Runs an action on the document. */
    run: (reshape: Reshape) => runner.run(reshape),
    /** Resolves once no action runs or waits. */
    idle: () => runner.idle(),
  }
}

export type TextDocument = ReturnType<typeof useTextDocument>
