// The HTML entities page against the real executable.
import { test, expect } from '../../../e2e/fixtures'

test('encodes as typed, decodes after the switch, in the chosen scope', async ({ appPage: page }) => {
  await page.getByTestId('menu-item-html-entity').click()
  await expect(page.getByTestId('page-title')).toHaveText('HTML Entities')
  const input = page.getByTestId('html-entity-input').locator('textarea')
  const output = page.getByTestId('html-entity-output').locator('textarea')

  await input.fill('<p class="x">café & ©</p>')
  await expect(output).toHaveValue('&lt;p class=&quot;x&quot;&gt;café &amp; ©&lt;/p&gt;')
  await page.getByTestId('html-scope-nonascii').click()
  await expect(output).toHaveValue('&lt;p class=&quot;x&quot;&gt;caf&eacute; &amp; &copy;&lt;/p&gt;')

  await page.getByTestId('html-decode').click()
  await expect(output).toHaveValue('<p class="x">café & ©</p>')
  await input.fill('&notin; &not &#x1F600; &amp')
  await expect(output).toHaveValue('∉ ¬ 😀 &')
})
