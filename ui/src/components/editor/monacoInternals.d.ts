// The editor's internal modules reached by this program (the package ships no types for them).
declare module 'monaco-esm/editor/common/diff/defaultLinesDiffComputer/linesSliceCharSequence.js' {
  export class LinesSliceCharSequence {
    elements: number[]
    getText(range: { start: number; endExclusive: number }): string
  }
}
declare module 'monaco-esm/editor/common/diff/defaultLinesDiffComputer/defaultLinesDiffComputer.js' {
  interface Range {
    startLineNumber: number
    startColumn: number
    endLineNumber: number
    endColumn: number
  }
  interface LineRange {
    startLineNumber: number
    endLineNumberExclusive: number
  }
  export class DefaultLinesDiffComputer {
    computeDiff(
      original: string[],
      modified: string[],
      options: { ignoreTrimWhitespace: boolean; maxComputationTimeMs: number; computeMoves: boolean },
    ): {
      changes: { original: LineRange; modified: LineRange; innerChanges?: { originalRange: Range; modifiedRange: Range }[] }[]
      hitTimeout: boolean
    }
  }
}
