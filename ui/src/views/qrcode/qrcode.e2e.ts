// The QR code page against the real executable: generation, the too-long dialog, and
// reading codes from files through the back end (dialogs are answered in the page).
import { existsSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import type { Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'

const fixtures = fileURLToPath(new URL('../../../../tests/fixtures/qrcode/', import.meta.url))

async function openPage(page: Page) {
  await page.getByTestId('menu-item-qrcode').click()
  // The page's chunk and the first 1024-pixel drawing can take a while on a busy machine.
  await expect(page.getByTestId('qrcode-page')).toBeVisible({ timeout: 20_000 })
}

const text = (page: Page) => page.getByTestId('qrcode-text').locator('textarea')
const imageSrc = (page: Page) => page.getByTestId('qrcode-image').getAttribute('src')

/** Clicks a button whose back-end call asks for a path, and answers with the given one. */
async function answerPath(page: Page, click: () => Promise<void>, path: string) {
  const asked = page.waitForEvent('dialog').then((d) => d.accept(path))
  await click()
  await asked
}

test('shows the code of the initial text with its margin', async ({ appPage }) => {
  await openPage(appPage)
  await expect(text(appPage)).toHaveValue('I am the qrcode generator of quorvane😁')
  const img = appPage.getByTestId('qrcode-image')
  await expect(img).toHaveAttribute('src', /^data:image\/png;base64,/, { timeout: 20_000 })
  const size = await img.evaluate(async (el: HTMLImageElement) => {
    await el.decode()
    const canvas = document.createElement('canvas')
    canvas.width = el.naturalWidth
    canvas.height = el.naturalHeight
    const ctx = canvas.getContext('2d')!
    ctx.drawImage(el, 0, 0)
    const alpha = (x: number, y: number) => ctx.getImageData(x, y, 1, 1).data[3]
    return {
      width: el.naturalWidth,
      height: el.naturalHeight,
      // Alpha of the margin's corners and edges, and of the code's own corners.
      margin: [alpha(0, 0), alpha(9, 9), alpha(1043, 1043), alpha(500, 5), alpha(1038, 500)],
      code: [alpha(10, 10), alpha(1033, 1033)],
    }
  })
  // 1024 pixels plus a transparent margin of 10 on each side.
  expect(size).toEqual({ width: 1044, height: 1044, margin: [0, 0, 0, 0, 0], code: [255, 255] })
})

test('a text too long for the level opens one dialog naming the level and its limit', async ({ appPage }) => {
  await openPage(appPage)
  await text(appPage).fill('a'.repeat(3000))
  const dialog = appPage.locator('.qrcode-too-long')
  await expect(dialog).toContainText('Content is too long, QR code cannot be generated, error correction level L Limit length to 2953', {
    timeout: 10_000,
  })
  await text(appPage).press('End')
  await text(appPage).pressSequentially('bb')
  await appPage.waitForTimeout(400)
  await expect(dialog).toHaveCount(1)
  await dialog.getByRole('button', { name: 'OK' }).click()
  await expect(dialog).toHaveCount(0)

  await text(appPage).fill('a'.repeat(1500))
  await appPage.waitForTimeout(300)
  await expect(dialog).toHaveCount(0)
  await appPage.getByTestId('qrcode-level').click()
  await appPage.getByTestId('qrcode-level-H').click()
  await expect(dialog).toContainText('error correction level H Limit length to 1273')
})

test('reads codes from files, and exported codes read back', async ({ app, appPage }) => {
  await openPage(appPage)
  await answerPath(appPage, () => appPage.getByTestId('qrcode-select').click(), join(fixtures, 'cjk.jpg'))
  await expect(text(appPage)).toHaveValue(readFileSync(join(fixtures, 'cjk.txt'), 'utf8'))

  // A picture without a code changes nothing.
  await answerPath(appPage, () => appPage.getByTestId('qrcode-select').click(), join(fixtures, 'no-code.png'))
  await appPage.waitForTimeout(300)
  await expect(text(appPage)).toHaveValue(readFileSync(join(fixtures, 'cjk.txt'), 'utf8'))

  // The page's own export, read back by the back end.
  const content = 'round trip ✓ 往返 🚀'
  await text(appPage).fill(content)
  await expect.poll(() => imageSrc(appPage), { timeout: 20_000 }).not.toBe(null)
  await appPage.waitForTimeout(400)
  const exported = join(app.home, 'qrcode.png')
  const asked = appPage.waitForEvent('dialog').then((d) => {
    expect(d.defaultValue()).toBe('qrcode.png')
    return d.accept(exported)
  })
  await appPage.getByTestId('qrcode-save').click()
  await asked
  await expect.poll(() => existsSync(exported) && readFileSync(exported).subarray(1, 4).toString(), { timeout: 10_000 }).toBe('PNG')
  // The exported picture is the one shown, margin and all.
  const shown = (await imageSrc(appPage))!.replace(/^data:image\/png;base64,/, '')
  expect(readFileSync(exported).toString('base64')).toBe(shown)
  await text(appPage).fill('something else')
  await answerPath(appPage, () => appPage.getByTestId('qrcode-select').click(), exported)
  await expect(text(appPage)).toHaveValue(content)
})
