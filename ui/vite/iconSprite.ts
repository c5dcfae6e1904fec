// The kit icons of src/components/icons.ts as one inline SVG sprite at the start of the
// page document's body. Each symbol is rendered at build time from the kit's own icon
// component, so it draws exactly what the component draws, with none of its code in the
// page bundle.
import { createRequire } from 'node:module'
import { join } from 'node:path'
import type { Plugin } from 'vite'

// The presentation attributes of a kit icon's root element, which its shapes inherit.
const INHERITED = ['fill', 'stroke', 'stroke-width', 'stroke-linecap', 'stroke-linejoin']

function attribute(attributes: string, name: string): string | undefined {
  return new RegExp(`(?:^|\\s)${name}="([^"]*)"`).exec(attributes)?.[1]
}

/** One kit icon's markup (an <svg> root) as a <symbol> with the given id. */
export function toSymbol(id: string, svg: string): string {
  const match = /^<svg([^>]*)>([\s\S]*)<\/svg>$/.exec(svg.trim())
  if (!match) throw new Error(`icon ${id}: not an <svg> element`)
  const [, attributes, shapes] = match
  const viewBox = attribute(attributes, 'viewBox')
  if (!viewBox) throw new Error(`icon ${id}: no viewBox`)
  const inherited = INHERITED.flatMap((name) => {
    const value = attribute(attributes, name)
    return value === undefined ? [] : [`${name}="${value}"`]
  })
  return `<symbol id="${id}" viewBox="${viewBox}"><g ${inherited.join(' ')}>${shapes}</g></symbol>`
}

/** Renders the named kit icons ("icon-home") into a hidden sprite. */
export async function renderSprite(root: string, names: readonly string[]): Promise<string> {
  const require = createRequire(join(root, 'package.json'))
  const { createSSRApp, h } = require('vue') as typeof import('vue')
  const { renderToString } = require('vue/server-renderer') as typeof import('vue/server-renderer')
  const symbols: string[] = []
  for (const name of names) {
    const loaded = require(`@arco-design/web-vue/lib/icon/${name}/index.js`) as { default?: object }
    const component = (loaded.default ?? loaded) as Parameters<typeof h>[0]
    symbols.push(toSymbol(name, await renderToString(createSSRApp({ render: () => h(component) }))))
  }
  return symbols.join('')
}

export function iconSprite(root: string, names: readonly string[]): Plugin {
  let sprite: Promise<string> | undefined
  return {
    name: 'quorvane-icon-sprite',
    transformIndexHtml() {
      sprite ??= renderSprite(root, names)
      return sprite.then((children) => [
        {
          tag: 'svg',
          attrs: {
            xmlns: 'http://www.w3.org/2000/svg',
            'aria-hidden': 'true',
            style: 'position:absolute;width:0;height:0;overflow:hidden',
          },
          children,
          injectTo: 'body-prepend',
        },
      ])
    },
  }
}
