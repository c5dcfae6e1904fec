// The XML editor: pastes (one line and indented) beside a bare text area, Format beside
// xmllint --format on the same bytes.
import { MB, xmlOf } from './documents.mjs'

export async function chromium(bench) {
  const { openPage, paste, action, bareTextArea, timeTool, report, rounds, sizes } = bench
  const editor = await openPage('xml-format', 'xml-page')
  const sample = () => action(editor, 'xml-example', 'return m.getLineCount() === 29', false)
  for (const mb of sizes)
    for (const indented of [false, true]) {
      const text = xmlOf(mb * MB, indented)
      const page = []
      const bare = []
      for (let r = 0; r < rounds; r++) {
        bare.push(await bareTextArea(text))
        await sample()
        page.push(await paste(editor, text))
      }
      report(`XML paste ${mb} MB ${indented ? 'indented' : 'one line'}`, page, { name: 'bare text area', ms: bare })
    }
  for (const mb of sizes.filter((s) => s >= 2)) {
    const text = xmlOf(mb * MB, false)
    // The page's Format writes each part between tags on a line of its own.
    const lines = text.split(/>\s*</).length
    const format = []
    const xmllint = []
    for (let r = 0; r < rounds; r++) {
      await sample()
      await paste(editor, text)
      xmllint.push(timeTool('xmllint', ['--format'], text))
      format.push(await action(editor, 'xml-format', `return m.getLineCount() === ${lines}`))
    }
    report(`XML Format ${mb} MB`, format, { name: 'xmllint --format', ms: xmllint })
  }
}
