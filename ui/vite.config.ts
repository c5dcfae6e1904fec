import { defineConfig } from 'vitest/config'
import vue from '@vitejs/plugin-vue'
import Components from 'unplugin-vue-components/vite'
import { ArcoResolver } from 'unplugin-vue-components/resolvers'
import { fileURLToPath, URL } from 'node:url'

export default defineConfig({
  // Relative asset paths: the bundle is served from the executable under its own scheme.
  base: './',
  plugins: [
    vue(),
    // Kit components (<a-button> and the like) are imported where they are used, with
    // their styles, so start-up loads only what the first screen needs.
    Components({
      resolvers: [ArcoResolver({ sideEffect: true, importStyle: 'css' })],
      dirs: [],
      dts: 'src/components.d.ts',
    }),
  ],
  resolve: {
    alias: { '@': fileURLToPath(new URL('./src', import.meta.url)) },
  },
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    chunkSizeWarningLimit: 4096,
    // No inline data: URLs for scripts: the page's content policy allows only 'self'.
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'happy-dom',
    include: ['src/**/*.test.ts'],
  },
})
