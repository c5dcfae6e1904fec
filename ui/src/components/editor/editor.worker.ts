// The generic editor worker, with the diff's faster text read installed before it starts.
import { useSlicingRead } from './charSequence'
import 'monaco-esm/editor/editor.worker.js'

useSlicingRead()
