// The SQL editor in the real program.
import { test, expect } from '../../../e2e/fixtures'
import { editorText, readyEditor, setClipboard } from '../../../e2e/editor'
import { INITIAL_OPTIONS, SAMPLE, beautify } from './sql'

test('opens formatted, follows the options, compresses safely and reports failures', async ({ appPage, app }) => {
  await appPage.getByTestId('menu-item-sql-editor').click()
  const editor = await readyEditor(appPage, appPage.getByTestId('sql-page'))
  await expect.poll(() => editorText(editor)).toContain('SELECT\n')
  const upper = await editorText(editor)
  expect(upper).toMatch(/avg\(column3\) +AS avg_column/i)
  await expect(editor.locator('.view-lines')).toContainText('total_count')

  // Unticking upper case re-formats at once; ticking restores.
  await appPage.getByTestId('sql-uppercase').click()
  await expect.poll(() => editorText(editor)).toContain('select\n')
  await appPage.getByTestId('sql-uppercase').click()
  await expect.poll(() => editorText(editor)).toBe(upper)

  await appPage.getByTestId('sql-example').click()
  await expect.poll(() => editorText(editor)).toBe(SAMPLE)

  // A long text is formatted in a worker, with the same result; a failure there is
  // reported the same way and keeps the text.
  const long = Array.from({ length: 120 }, () => SAMPLE).join('\n')
  await setClipboard(app, long)
  await appPage.getByTestId('sql-clipboard').click()
  await appPage.getByTestId('sql-beautify').click()
  await expect.poll(() => editorText(editor), { timeout: 30_000 }).toBe(beautify(long, INITIAL_OPTIONS))
  await setClipboard(app, `${long}\nselect (a from`)
  await appPage.getByTestId('sql-clipboard').click()
  await appPage.getByTestId('sql-beautify').click()
  await expect(appPage.locator('.arco-message')).toContainText('Compression failed：', { timeout: 30_000 })
  expect(await editorText(editor)).toBe(`${long}\nselect (a from`)
  await expect(appPage.locator('.arco-message')).toHaveCount(0, { timeout: 15_000 })

  // A text of many statements is formatted in groups by several workers: the same text,
  // and the same failure, as formatting it whole.
  const many = Array.from({ length: 700 }, (_, i) => SAMPLE.replace('100', String(i))).join('\n')
  await setClipboard(app, many)
  await appPage.getByTestId('sql-clipboard').click()
  await appPage.getByTestId('sql-beautify').click()
  await expect.poll(() => editorText(editor), { timeout: 60_000 }).toBe(beautify(many, INITIAL_OPTIONS))
  const broken = `${many}\nselect (a from;\n${SAMPLE}`
  const wholeFailure = (() => {
    try {
      beautify(broken, INITIAL_OPTIONS)
    } catch (e) {
      return (e as Error).message.split('\n')[0]
    }
  })()
  expect(wholeFailure).toMatch(/at line 701 column/)
  await setClipboard(app, broken)
  await appPage.getByTestId('sql-clipboard').click()
  await appPage.getByTestId('sql-beautify').click()
  await expect(appPage.locator('.arco-message')).toContainText(`Compression failed：${wholeFailure}`, { timeout: 60_000 })
  await expect(appPage.locator('.arco-message')).toHaveCount(0, { timeout: 15_000 })

  // Compression keeps quoted white space and the line break of a line comment.
  await setClipboard(app, "select 'a  b'\n  from t -- note\n  where x = 1")
  await appPage.getByTestId('sql-clipboard').click()
  await expect.poll(() => editorText(editor)).toContain("'a  b'")
  await appPage.getByTestId('sql-compress').click()
  await expect.poll(() => editorText(editor)).toBe("select 'a  b' from t -- note\nwhere x = 1")

  // SQL the formatter cannot parse: a toast, the text unchanged.
  await setClipboard(app, 'select (a from')
  await appPage.getByTestId('sql-clipboard').click()
  await expect.poll(() => editorText(editor)).toBe('select (a from')
  await appPage.getByTestId('sql-beautify').click()
  await expect(appPage.locator('.arco-message')).toContainText('Compression failed：')
  expect(await editorText(editor)).toBe('select (a from')

  // Keyword completions.
  await editor.locator('.view-lines').click()
  await appPage.keyboard.press('Control+End')
  await appPage.keyboard.type(' WITHI')
  await appPage.keyboard.press('Control+Space')
  await expect(appPage.locator('.suggest-widget')).toContainText('WITHIN GROUP')
})
