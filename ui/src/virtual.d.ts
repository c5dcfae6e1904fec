// Modules made by the build.
declare module 'virtual:editor-digests' {
  /** Pinned digests of the remote editor's files: path below "min" → "sha384-…". */
  const digests: Record<string, string>
  export default digests
}
