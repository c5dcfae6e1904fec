// The text diff page in the real program, at the window's default size.
import { test, expect } from '../../../e2e/fixtures'
import { readyEditor } from '../../../e2e/editor'

const IDS =
  'plaintext abap apex azcli bat bicep cameligo clojure coffeescript c cpp csharp csp css cypher dart dockerfile ecl elixir flow9 fsharp freemarker2 go graphql handlebars hcl html ini java javascript julia kotlin less lexon lua liquid m3 markdown mips msdax mysql objective-c pascal pascaligo perl pgsql php pla postiats powerquery powershell proto pug python qsharp r razor redis redshift restructuredtext ruby rust sb scala scheme scss shell sol aes sparql sql st swift systemverilog verilog tcl twig typescript vb wgsl xml yaml json'.split(
    ' ',
  )

test('split view tints changed lines; whitespace, inline view and language apply at once', async ({ appPage }) => {
  await appPage.getByTestId('menu-item-text-diff').click()
  const editor = await readyEditor(appPage, appPage.getByTestId('diff-page'))
  const modified = editor.locator('.editor.modified')
  const original = editor.locator('.editor.original')
  // Two columns at 1000×650, although the editor's own rule would fall back to one.
  await expect(original).toBeVisible()
  await expect(modified).toBeVisible()
  const half = (await modified.boundingBox())!.width
  expect((await original.boundingBox())!.width).toBeGreaterThan(200)
  await expect(modified.locator('.line-insert')).toHaveCount(4)
  await expect(original.locator('.line-delete')).toHaveCount(4)

  await appPage.getByTestId('diff-ignore-whitespace').click()
  await expect(modified.locator('.line-insert')).toHaveCount(3)

  // Edit the right side, then switch to one column: the edit stays.
  await modified.locator('.view-lines').click()
  await appPage.keyboard.press('Control+End')
  await appPage.keyboard.type('\n// edited')
  await appPage.getByTestId('diff-split').click()
  await expect.poll(async () => (await modified.boundingBox())!.width).toBeGreaterThan(half * 1.5)
  await expect(modified.locator('.view-line', { hasText: '// edited' }).first()).toBeVisible()

  // The language list: the editor's ids without the freemarker2 variants; search finds ids.
  await appPage.getByTestId('diff-language').click()
  const options = appPage.locator('.arco-select-option')
  await expect(options.first()).toBeVisible()
  await expect.poll(async () => (await options.allTextContents()).map((s) => s.trim())).toEqual(IDS)
  await appPage.getByTestId('diff-language').locator('input').pressSequentially('javas')
  await expect(appPage.locator('.arco-select-option:visible')).toHaveText(['javascript'])
  await appPage.locator('.arco-select-option:visible').first().click()
  await expect
    .poll(() => editor.evaluate((el) => (el as unknown as { quorvaneEditor: { getModel(): { modified: { getLanguageId(): string } } } }).quorvaneEditor.getModel().modified.getLanguageId()))
    .toBe('javascript')
  await expect(modified.locator('.view-line', { hasText: '// edited' }).first()).toBeVisible()
})
