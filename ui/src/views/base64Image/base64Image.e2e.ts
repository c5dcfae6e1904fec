// The base64 image page against the real executable: form switching, importing a file
// and saving it through the back end.
import { existsSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import type { Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'

const fixture = fileURLToPath(new URL('../../../../tests/fixtures/qrcode/emoji.png', import.meta.url))

async function openPage(page: Page) {
  await page.getByTestId('menu-item-base64Image').click()
  await expect(page.getByTestId('base64-image-page')).toBeVisible()
}

const text = (page: Page) => page.getByTestId('base64-image-text').locator('textarea')

test('switches between the raw, data and CSS forms and measures the picture', async ({ appPage }) => {
  await openPage(appPage)
  const raw = await text(appPage).inputValue()
  expect(raw).toHaveLength(1944)
  await expect(appPage.getByTestId('base64-image-facts')).toHaveText('40x40 | 1457 bytes')
  await expect(appPage.getByTestId('base64-image-length')).toHaveText('1944 bytes')

  await appPage.getByTestId('base64-image-css').click()
  await expect(text(appPage)).toHaveValue(`url(data:image/jpeg;base64,${raw})`)
  await appPage.getByTestId('base64-image-data').click()
  await expect(text(appPage)).toHaveValue(`data:image/jpeg;base64,${raw}`)
  await appPage.getByTestId('base64-image-raw').click()
  await expect(text(appPage)).toHaveValue(raw)

  // Not base64: no picture measured, the text kept.
  await text(appPage).fill('not base64!')
  await expect(appPage.getByTestId('base64-image-facts')).toHaveText('0x0 | 0 bytes')
  await expect(text(appPage)).toHaveValue('not base64!')
  await text(appPage).fill('')
  await expect(appPage.getByTestId('base64-image-empty')).toContainText('Drag file to decode')
})

test('imports a picture and saves it under its own type', async ({ app, appPage }) => {
  await openPage(appPage)
  const bytes = readFileSync(fixture)
  await appPage.getByTestId('base64-image-file').setInputFiles(fixture)
  await expect(text(appPage)).toHaveValue(bytes.toString('base64'))
  await expect(appPage.getByTestId('base64-image-facts')).toHaveText(/^\d+x\d+ \| \d+ bytes$/)
  await expect(appPage.getByTestId('base64-image-facts')).toHaveText(new RegExp(`\\| ${bytes.length} bytes$`))
  await expect(appPage.getByTestId('base64-image-facts')).not.toHaveText(/^0x0/)
  // The picture comes from the file while the text is its base64, in any form.
  const picture = appPage.locator('[data-testid=base64-image-picture] img, img[data-testid=base64-image-picture]').first()
  await expect(picture).toHaveAttribute('src', /^blob:/)
  await appPage.getByTestId('base64-image-data').click()
  await expect(text(appPage)).toHaveValue(`data:image/png;base64,${bytes.toString('base64')}`)
  await expect(picture).toHaveAttribute('src', /^blob:/)
  await appPage.getByTestId('base64-image-raw').click()

  const saved = join(app.home, 'out.png')
  const asked = appPage.waitForEvent('dialog').then((d) => {
    expect(d.defaultValue()).toBe('image.png')
    return d.accept(saved)
  })
  await appPage.getByTestId('base64-image-save').click()
  await asked
  await expect.poll(() => existsSync(saved) && readFileSync(saved).equals(bytes), { timeout: 10_000 }).toBe(true)

  // An edited text is shown from itself again, and measured.
  const sample = '/9j/' + bytes.toString('base64').slice(4)
  await text(appPage).fill(sample)
  await expect(picture).toHaveAttribute('src', `data:image/png;base64,${sample}`)
  await text(appPage).fill(bytes.toString('base64'))
  await expect(picture).toHaveAttribute('src', /^blob:/)
  await expect(appPage.getByTestId('base64-image-facts')).not.toHaveText(/^0x0/)
})
