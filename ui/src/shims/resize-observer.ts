// The kit's components import a ResizeObserver polyfill; every engine the pages run in (the
// desktop window's WebKitGTK, Chromium for the page tests) has the native one.
export default globalThis.ResizeObserver
