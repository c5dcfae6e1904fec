// Where the editor comes from. The source is chosen once per run, when the first editor
// is created: the remote copy when the settings say the network copy is reachable and it
// loads with the pinned digests, the compiled-in copy otherwise. Pages that show no
// editor never load any of it.
import type { EditorRuntime } from './types'
import { loadRemote, probeRemote, remoteLanguage, type Digests } from './remote'

export interface RuntimeSettings {
  /** The settings' "canUseCdn". */
  canUseCdn(): boolean | undefined
  /** Records that the remote loader was reachable (the settings store saves it). */
  setCanUseCdn(): void
  /** The remote copy's "min" folder; empty when the build has none. */
  remoteBase(): string
  locale(): string
}

let runtime: Promise<EditorRuntime> | undefined
let probing: Promise<void> | undefined

async function digests(): Promise<Digests> {
  return (await import('virtual:editor-digests')).default
}

const bundled = () => import('./bundled').then((m) => m.default)

async function choose(settings: RuntimeSettings): Promise<EditorRuntime> {
  const base = settings.remoteBase()
  if (base && settings.canUseCdn() === true) {
    try {
      return await loadRemote({ base, digests: await digests(), language: remoteLanguage(settings.locale()) })
    } catch (e) {
      console.warn('remote editor unusable, using the compiled-in copy:', e)
    }
  }
  return bundled()
}

/** Checks, in the background, whether the remote loader is reachable while the settings do not say so. */
function probe(settings: RuntimeSettings) {
  const base = settings.remoteBase()
  if (!base || settings.canUseCdn() === true || probing) return
  probing = (async () => {
    if (await probeRemote(base, await digests())) settings.setCanUseCdn()
  })().finally(() => (probing = undefined))
}

/** The editor runtime for a new editor. */
export function editorRuntime(settings: RuntimeSettings): Promise<EditorRuntime> {
  probe(settings)
  runtime ??= choose(settings)
  return runtime
}
