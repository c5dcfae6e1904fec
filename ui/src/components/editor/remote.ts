// The remote copy of the editor: the same release on a public content network, with its
// interface in the application's language. Every script and style sheet it loads must
// match a digest computed at build time from the npm package's own files; anything
// else is refused, and the caller falls back to the compiled-in copy.
import type { EditorRuntime } from './types'
import { installWorkers } from './workers'

/** Relative path inside the package's "min" folder → "sha384-…". */
export type Digests = Record<string, string>

export interface RemoteOptions {
  /** The package's "min" folder on the network, without a trailing slash. */
  base: string
  digests: Digests
  /** The editor's interface language ("zh-cn", "zh-tw"; "en" for English). */
  language: string
  timeoutMs?: number
}

/** The interface language of the remote copy for an application locale. */
export function remoteLanguage(locale: string): string {
  if (locale === 'zh-CN') return 'zh-cn'
  if (locale === 'zh-TW') return 'zh-tw'
  return 'en'
}

/** The pinned digest of an address below base, or undefined when it is not one of the package's files. */
export function digestFor(url: string, base: string, digests: Digests): string | undefined {
  const prefix = `${base}/`
  if (!url.startsWith(prefix)) return undefined
  const path = url.slice(prefix.length).split(/[?#]/)[0]
  return Object.prototype.hasOwnProperty.call(digests, path) ? digests[path] : undefined
}

/** Whether the remote loader script can be fetched (and is the pinned one). */
export async function probeRemote(base: string, digests: Digests, timeoutMs = 5000): Promise<boolean> {
  const integrity = digests['vs/loader.js']
  if (!integrity) return false
  try {
    const response = await fetch(`${base}/vs/loader.js`, {
      integrity,
      mode: 'cors',
      cache: 'no-store',
      signal: AbortSignal.timeout(timeoutMs),
    })
    return response.ok
  } catch {
    return false
  }
}

function appendVerified(tag: HTMLScriptElement | HTMLLinkElement, integrity: string): Promise<void> {
  return new Promise((resolve, reject) => {
    tag.integrity = integrity
    tag.crossOrigin = 'anonymous'
    tag.addEventListener('load', () => resolve(), { once: true })
    tag.addEventListener('error', () => reject(new Error('remote editor file refused')), { once: true })
    document.head.appendChild(tag)
  })
}

/**
 * Makes every script the remote loader adds to the document carry its pinned digest, and
 * refuses scripts that have none. Only the document head is watched, and only for the
 * remote copy's scripts.
 */
function guardScripts(base: string, digests: Digests) {
  const head = document.head
  const original = head.appendChild.bind(head)
  head.appendChild = function <T extends Node>(node: T): T {
    if (node instanceof HTMLScriptElement && node.src) {
      const integrity = digestFor(node.src, base, digests)
      if (!integrity) {
        queueMicrotask(() => node.dispatchEvent(new Event('error')))
        return node
      }
      node.integrity = integrity
      node.crossOrigin = 'anonymous'
    }
    return original(node)
  }
}

interface AmdRequire {
  (deps: string[], onLoad: (...modules: unknown[]) => void, onError: (error: unknown) => void): void
  config(options: object): void
}

/** Loads the remote copy; rejects when any file is missing, altered or too slow. */
export async function loadRemote(options: RemoteOptions): Promise<EditorRuntime> {
  const { base, digests, language, timeoutMs = 20_000 } = options
  const loaderDigest = digests['vs/loader.js']
  const cssDigest = digests['vs/editor/editor.main.css']
  if (!loaderDigest || !cssDigest) throw new Error('no digests for the remote editor')

  const work = (async () => {
    const loader = document.createElement('script')
    loader.src = `${base}/vs/loader.js`
    await appendVerified(loader, loaderDigest)
    const css = document.createElement('link')
    css.rel = 'stylesheet'
    css.href = `${base}/vs/editor/editor.main.css`
    await appendVerified(css, cssDigest)
    guardScripts(base, digests)
    installWorkers()
    const amd = (window as unknown as { require?: AmdRequire }).require
    if (!amd || typeof amd.config !== 'function') throw new Error('remote loader did not start')
    amd.config({
      paths: { vs: `${base}/vs` },
      'vs/nls': { availableLanguages: { '*': language } },
    })
    return new Promise<EditorRuntime>((resolve, reject) => {
      amd(
        ['vs/editor/editor.main'],
        () => {
          const runtime = (window as unknown as { monaco?: EditorRuntime }).monaco
          if (runtime) resolve(runtime)
          else reject(new Error('remote editor did not start'))
        },
        reject,
      )
    })
  })()
  let timer: ReturnType<typeof setTimeout> | undefined
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error('remote editor timed out')), timeoutMs)
  })
  try {
    return await Promise.race([work, timeout])
  } finally {
    clearTimeout(timer)
  }
}
