import { defineConfig } from 'vitest/config'
import vue from '@vitejs/plugin-vue'
import Components from 'unplugin-vue-components/vite'
import { ArcoResolver } from 'unplugin-vue-components/resolvers'
import { fileURLToPath, URL } from 'node:url'
import { editorRemote } from './vite/editorRemote'
import { iconSprite } from './vite/iconSprite'
import { SPRITE_ICONS } from './src/components/icons'

const root = fileURLToPath(new URL('.', import.meta.url))
const remote = editorRemote(root)

export default defineConfig({
  // Relative asset paths: the bundle is served from the executable under its own scheme.
  base: './',
  plugins: [
    vue(),
    remote.plugin,
    iconSprite(root, SPRITE_ICONS),
    // Kit components (<a-button> and the like) are imported where they are used, with
    // their styles, so start-up loads only what the first screen needs.
    Components({
      resolvers: [ArcoResolver({ sideEffect: true, importStyle: 'css' })],
      dirs: [],
      dts: 'src/components.d.ts',
    }),
  ],
  resolve: {
    alias: [
      { find: '@', replacement: fileURLToPath(new URL('./src', import.meta.url)) },
      // The runtime-only build: messages are compiled by locales/compile.ts, so the pages
      // carry no general message compiler.
      { find: /^vue-i18n$/, replacement: 'vue-i18n/dist/vue-i18n.runtime.esm-bundler.js' },
      // The editor's modules, picked one by one (the package's export map hides them).
      { find: /^monaco-esm\//, replacement: `${fileURLToPath(new URL('./node_modules/monaco-editor/esm/vs', import.meta.url))}/` },
      { find: /^resize-observer-polyfill$/, replacement: fileURLToPath(new URL('./src/shims/resize-observer.ts', import.meta.url)) },
    ],
  },
  define: {
    // Composition API only, no global <i18n-t> components, no devtools hooks.
    __VUE_I18N_FULL_INSTALL__: false,
    __VUE_I18N_LEGACY_API__: false,
    __INTLIFY_PROD_DEVTOOLS__: false,
    __INTLIFY_DROP_MESSAGE_COMPILER__: true,
    __EDITOR_REMOTE_BASE__: JSON.stringify(remote.base),
  },
  // The editor's workers load further modules of their own.
  worker: { format: 'es' },
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    // The code editor is one chunk of about 4 MB, loaded only by the pages that show it.
    chunkSizeWarningLimit: 6144,
    // No inline data: URLs for scripts: the page's content policy allows only 'self'.
    assetsInlineLimit: 0,
    // Lazily loaded chunks are fetched by the module loader alone. The window's engine
    // does not reuse a preloaded module for the import that follows, so preloading fetched
    // every chunk twice, and the links it adds cost the start-up.
    modulePreload: false,
  },
  test: {
    environment: 'happy-dom',
    include: ['src/**/*.test.ts'],
  },
})
