/// <reference types="vite/client" />
declare module '*.vue' {
  import type { DefineComponent } from 'vue'
  const component: DefineComponent<object, object, unknown>
  export default component
}

/** The editor's remote copy ("min" folder of the same release on a public content network). */
declare const __EDITOR_REMOTE_BASE__: string
