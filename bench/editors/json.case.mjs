// The JSON editor: pastes (one line and indented) beside a bare text area, Format and
// Compress beside jq on the same bytes.
import { MB, jsonOf } from './documents.mjs'

export async function chromium(bench) {
  const { openPage, paste, action, bareTextArea, timeTool, report, rounds, sizes } = bench
  const editor = await openPage('json-editor', 'json-page')
  const sample = () => action(editor, 'json-example', 'return m.getLineCount() === 39', false)
  for (const mb of sizes)
    for (const indent of [0, 2]) {
      const text = jsonOf(mb * MB, indent)
      const page = []
      const bare = []
      for (let r = 0; r < rounds; r++) {
        bare.push(await bareTextArea(text))
        await sample()
        page.push(await paste(editor, text))
      }
      report(`JSON paste ${mb} MB ${indent ? 'indented' : 'one line'}`, page, { name: 'bare text area', ms: bare })
    }
  for (const mb of sizes.filter((s) => s >= 2)) {
    const text = jsonOf(mb * MB, 0)
    const formatted = JSON.stringify(JSON.parse(text), null, 2)
    const lines = formatted.split('\n').length
    const format = []
    const compress = []
    const jq = []
    const jqc = []
    for (let r = 0; r < rounds; r++) {
      await sample()
      await paste(editor, text)
      jq.push(timeTool('jq', ['.'], text))
      format.push(await action(editor, 'json-format', `return m.getLineCount() === ${lines}`))
      jqc.push(timeTool('jq', ['-c', '.'], formatted))
      compress.push(await action(editor, 'json-compress', 'return m.getLineCount() === 1'))
    }
    report(`JSON Format ${mb} MB`, format, { name: 'jq .', ms: jq })
    report(`JSON Compress ${mb} MB`, compress, { name: 'jq -c', ms: jqc })
  }
}
