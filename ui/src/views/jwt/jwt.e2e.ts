// The JWT decoder page against the real executable.
import { test, expect } from '../../../e2e/fixtures'

// RFC 7515 appendix A.1: an HS256 token and its binary key as base64url.
const TOKEN =
  'eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9.eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVlfQ.dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk'
const KEY = 'AyM1SysPpbyDfgZld3umj1qzKObwVMkoqQ-EstJQLr_T-1qS0gZH75aKtMN3Yj0iPS4hcgUuTwjAzZr1Z9CAow'

test('decodes a token, marks it expired and checks its signature', async ({ appPage: page }) => {
  await page.getByTestId('menu-item-jwt').click()
  await expect(page.getByTestId('page-title')).toHaveText('JWT Decoder')
  await page.getByTestId('jwt-token').locator('textarea').fill(TOKEN)
  await expect(page.getByTestId('jwt-header')).toHaveText('{\n  "typ": "JWT",\n  "alg": "HS256"\n}')
  await expect(page.getByTestId('jwt-payload')).toContainText('"iss": "joe"')
  await expect(page.getByTestId('jwt-status')).toHaveText('Expired')

  await page.getByTestId('jwt-key').locator('textarea').fill(KEY)
  await expect(page.getByTestId('jwt-verification')).toHaveText('Invalid signature')
  await page.getByTestId('jwt-key-encoding').click()
  await page.locator('.arco-select-option', { hasText: /^Base64$/ }).click()
  await expect(page.getByTestId('jwt-verification')).toHaveText('Signature verified')

  await page.getByTestId('jwt-token').locator('textarea').fill('a.b')
  await expect(page.getByTestId('jwt-error')).toHaveText('A token has three parts separated by dots')
})
