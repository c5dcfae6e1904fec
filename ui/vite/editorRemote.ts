// Build settings of the editor's remote copy: its address (the same release as the
// bundled package, on a public content network; QUORVANE_EDITOR_CDN at build time
// changes it), the digests of the package's own files, and the page's content policy
// opened for that release's folder.
import { createHash } from 'node:crypto'
import { readFileSync, readdirSync, statSync } from 'node:fs'
import { join, relative, sep } from 'node:path'
import type { Plugin } from 'vite'

const VIRTUAL = 'virtual:editor-digests'

function files(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name)
    return statSync(path).isDirectory() ? files(path) : [path]
  })
}

export function editorRemote(root: string) {
  const pkgDir = join(root, 'node_modules', 'monaco-editor')
  const version = (JSON.parse(readFileSync(join(pkgDir, 'package.json'), 'utf8')) as { version: string }).version
  const base = (process.env.QUORVANE_EDITOR_CDN ?? `https://cdn.jsdelivr.net/npm/monaco-editor@${version}/min`).replace(/\/+$/, '')
  // The policy source for the remote copy: its own folder of the one release, not the whole
  // host (a public content network serves every package's files from it).
  let source = ''
  try {
    if (base) {
      const url = new URL(`${base}/`)
      if ((url.protocol === 'https:' || url.protocol === 'http:') && !url.search && !url.hash && !/[\s;,']/.test(url.href)) {
        source = url.href
      }
    }
  } catch {
    source = ''
  }

  const plugin: Plugin = {
    name: 'quorvane-editor-remote',
    resolveId: (id) => (id === VIRTUAL ? `\0${VIRTUAL}` : undefined),
    load(id) {
      if (id !== `\0${VIRTUAL}`) return undefined
      const min = join(pkgDir, 'min')
      const digests: Record<string, string> = {}
      for (const path of files(join(min, 'vs'))) {
        if (!/\.(js|css)$/.test(path)) continue
        const digest = createHash('sha384').update(readFileSync(path)).digest('base64')
        digests[relative(min, path).split(sep).join('/')] = `sha384-${digest}`
      }
      return `export default ${JSON.stringify(digests)}`
    },
    transformIndexHtml(html) {
      if (!source) return html
      return html.replace(/(script-src|style-src|font-src|connect-src) 'self'/g, `$1 'self' ${source}`)
    },
  }
  return { base, plugin }
}
