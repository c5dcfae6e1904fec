// The text diff page in the real program, at the window's default size.
import { test, expect } from '../../../e2e/fixtures'
import { readyEditor } from '../../../e2e/editor'
import { RIGHT_SAMPLE } from './diff'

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
    .poll(() =>
      editor.evaluate((el) =>
        (el as unknown as { quorvaneEditor: { getModel(): { modified: { getLanguageId(): string } } } }).quorvaneEditor
          .getModel()
          .modified.getLanguageId(),
      ),
    )
    .toBe('javascript')
  await expect(modified.locator('.view-line', { hasText: '// edited' }).first()).toBeVisible()
})

test('sides over the size limit are shown without comparing, both texts kept, and compared again once short', async ({ appPage }) => {
  await appPage.getByTestId('menu-item-text-diff').click()
  const editor = await readyEditor(appPage, appPage.getByTestId('diff-page'))
  type Side = {
    setSelection(r: unknown): void
    getModel(): { getFullModelRange(): unknown }
    trigger(s: string, h: string, p: unknown): void
  }
  type Diff = { getOriginalEditor(): Side; getModifiedEditor(): Side }
  // As the user does: select all in the left side and paste a long text.
  await editor.evaluate((el) => {
    const left = (el as unknown as { quorvaneEditor: Diff }).quorvaneEditor.getOriginalEditor()
    left.setSelection(left.getModel().getFullModelRange())
    left.trigger('keyboard', 'paste', { text: 'a long line of the log\n'.repeat(1_100_000) })
  })
  await expect(appPage.getByTestId('diff-notice')).toContainText('Texts over 24 MB a side are shown without comparing them')
  const plain = appPage.getByTestId('diff-plain').getByTestId('code-editor')
  await expect(plain).toHaveCount(2)
  await expect(plain.first()).toHaveAttribute('data-ready', 'true')
  await expect(plain.last()).toHaveAttribute('data-ready', 'true')
  type Plain = { getModel(): { getValueLength(): number; getValue(): string; setValue(t: string): void } }
  const texts = () =>
    plain.evaluateAll((els) => els.map((el) => (el as unknown as { quorvaneEditor: Plain }).quorvaneEditor.getModel().getValueLength()))
  expect(await texts()).toEqual(['a long line of the log\n'.length * 1_100_000, RIGHT_SAMPLE.length])

  // Shortened again: the two sides are compared again, with the texts as edited.
  await plain.first().evaluate((el) => (el as unknown as { quorvaneEditor: Plain }).quorvaneEditor.getModel().setValue('short\n'))
  await expect(appPage.getByTestId('diff-notice')).toHaveCount(0)
  const again = await readyEditor(appPage, appPage.getByTestId('diff-page'))
  await expect(again.locator('.editor.original .view-lines')).toContainText('short')
  await expect(again.locator('.editor.modified .view-lines')).toContainText("theme: 'light'")
})

test('wrapped lines stay side by side, with fillers only where the sides differ', async ({ appPage }) => {
  await appPage.getByTestId('menu-item-text-diff').click()
  const editor = await readyEditor(appPage, appPage.getByTestId('diff-page'))
  // Lines long enough to wrap on either side; on the right, line 150 is much longer (it wraps
  // into more rows) and line 250 is gone.
  const lines = Array.from({ length: 400 }, (_, i) => `line ${i + 1} ` + 'word '.repeat(10 + (i % 30)))
  const right = lines.map((l, i) => (i === 149 ? l + 'more '.repeat(60) : l)).filter((_, i) => i !== 249)
  type Side = {
    getTopForLineNumber(n: number): number
    getLayoutInfo(): { wrappingColumn: number }
    getWhitespaces(): unknown[]
    getModel(): { setValue(t: string): void }
  }
  type Diff = { getOriginalEditor(): Side; getModifiedEditor(): Side; onDidUpdateDiff(f: () => void): { dispose(): void } }
  await editor.evaluate(
    (el, [left, right]) => {
      const diff = (el as unknown as { quorvaneEditor: Diff }).quorvaneEditor
      const updated = new Promise<void>((resolve) => {
        const d = diff.onDidUpdateDiff(() => (d.dispose(), resolve()))
      })
      diff.getOriginalEditor().getModel().setValue(left)
      diff.getModifiedEditor().getModel().setValue(right)
      return updated
    },
    [lines.join('\n'), right.join('\n')],
  )
  const layout = () =>
    editor.evaluate((el) => {
      const diff = (el as unknown as { quorvaneEditor: Diff }).quorvaneEditor
      const [o, m] = [diff.getOriginalEditor(), diff.getModifiedEditor()]
      const [left, right] = [o.getLayoutInfo().wrappingColumn, m.getLayoutInfo().wrappingColumn]
      // Unchanged lines before, between and after the two changes, at the same height on both sides.
      const pairs = [
        [100, 100],
        [200, 200],
        [300, 299],
        [400, 399],
      ]
      return {
        sameColumn: left === right && left < 60,
        aligned: pairs.every(([a, b]) => o.getTopForLineNumber(a) === m.getTopForLineNumber(b)),
        fewZones: o.getWhitespaces().length + m.getWhitespaces().length < 10,
      }
    })
  await expect.poll(layout).toEqual({ sameColumn: true, aligned: true, fewZones: true })

  // In one column the changed side wraps at its own, wider, width.
  const wrapping = () =>
    editor.evaluate((el) => {
      const side = (el as unknown as { quorvaneEditor: Diff }).quorvaneEditor.getModifiedEditor()
      const info = side.getLayoutInfo() as { wrappingColumn: number; viewportColumn: number }
      return info.wrappingColumn >= info.viewportColumn - 1 && info.wrappingColumn > 60
    })
  await appPage.getByTestId('diff-split').click()
  await expect.poll(wrapping).toBe(true)
})
