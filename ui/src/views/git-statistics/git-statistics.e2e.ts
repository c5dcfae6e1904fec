// The git statistics page against the real back end and a repository made for the test.
import { execFileSync } from 'node:child_process'
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import type { Page } from '@playwright/test'
import { test, expect } from '../../../e2e/fixtures'

// origin/main (checked out as main) and origin/dev; Ann Lee twice with the same
// subject, and an author whose name holds a comma. All commits fall in the last year.
function prepareRepository(): { root: string; repo: string } {
  const root = mkdtempSync(join(tmpdir(), 'quorvane-git-e2e-'))
  const repo = join(root, 'project 项目')
  mkdirSync(repo)
  const now = Math.floor(Date.now() / 1000)
  const put = (path: string, text: string) => `M 644 inline ${path}\ndata ${Buffer.byteLength(text)}\n${text}\n`
  const commit = (mark: number, who: string, daysAgo: number, subject: string, changes: string) => {
    const t = now - daysAgo * 86400
    return (
      `commit refs/heads/main\nmark :${mark}\nauthor ${who} ${t} +0000\ncommitter ${who} ${t} +0000\n` +
      `data ${Buffer.byteLength(subject)}\n${subject}\n${mark > 1 ? `from :${mark - 1}\n` : ''}${changes}\n`
    )
  }
  const stream =
    commit(1, 'Ann Lee <ann@example.com>', 30, 'fix', put('src/app.ts', 'a\nb\nc\n') + put('README.md', 'x\n')) +
    commit(2, 'Smith, John <john@example.com>', 20, 'feature', put('src/lib.ts', '1\n2\n')) +
    commit(3, 'Ann Lee <ann@example.com>', 10, 'fix', put('src/app.ts', 'a\nB\nc\nd\n')) +
    'reset refs/remotes/origin/main\nfrom :3\n\nreset refs/remotes/origin/dev\nfrom :2\n\n'
  execFileSync('git', ['init', '-q', '-b', 'main', repo])
  execFileSync('git', ['fast-import', '--quiet'], { cwd: repo, input: stream })
  return { root, repo }
}

// Through the sidebar once the start-up navigation to the home page is over.
async function openPage(page: Page) {
  await expect(page.getByTestId('home')).toBeVisible()
  // The page's code loads on first use, which takes a while on a busy machine; a load
  // that failed is retried by clicking again.
  await expect(async () => {
    await page.getByTestId('menu-item-git-statistics').click()
    await expect(page.getByTestId('git-page')).toBeVisible({ timeout: 10_000 })
  }).toPass({ timeout: 40_000 })
}

test('a typed folder loads branch, authors and counts; detail and CSV export', async ({ appPage }) => {
  const { root, repo } = prepareRepository()
  try {
    await openPage(appPage)
    const folder = appPage.getByTestId('git-folder').locator('input')
    await folder.fill(repo)
    await folder.press('Tab')

    // The current branch is preselected and every author is counted.
    await expect(appPage.getByTestId('git-branch')).toContainText('main')
    const rows = appPage.getByTestId('git-table').locator('tbody tr')
    await expect(rows).toHaveCount(2)
    await expect(rows.nth(0)).toContainText('Ann Lee')
    await expect(rows.nth(0).locator('td').nth(1)).toHaveText('6')
    await expect(rows.nth(0).locator('td').nth(3)).toHaveText('2')
    await expect(rows.nth(1)).toContainText('Smith, John')

    // Extension rows under an author.
    await rows.nth(0).locator('.arco-table-expand-btn').click()
    await expect(rows).toHaveCount(4)
    await expect(rows.nth(1)).toContainText('ts')
    await expect(rows.nth(2)).toContainText('md')

    // Detail: two commits of the same subject, merged into one row on request.
    await rows.nth(0).getByTestId('git-detail-link').click()
    const detail = appPage.locator('.arco-modal').getByTestId('git-detail-table').locator('tbody tr')
    await expect(detail).toHaveCount(2)
    await expect(detail.nth(0).locator('td').nth(3)).toHaveText('2')
    await appPage.getByTestId('git-detail-merge').click()
    await expect(detail).toHaveCount(1)
    await expect(detail.nth(0).locator('td').nth(3)).toHaveText('6')
    await detail.nth(0).locator('.arco-table-expand-btn').click()
    await expect(detail).toHaveCount(4)
    await expect(detail.nth(1)).toContainText('src/app.ts')
    await appPage.keyboard.press('Escape')

    // Export: the browser shell asks the page for the path.
    const target = join(root, 'out.csv')
    appPage.once('dialog', (dialog) => void dialog.accept(target))
    await appPage.getByTestId('git-export').click()
    await expect
      .poll(() => {
        try {
          return readFileSync(target, 'utf8')
        } catch {
          return ''
        }
      })
      .toBe('Ann Lee,6,1,2\n"Smith, John",2,0,1')
  } finally {
    rmSync(root, { recursive: true, force: true })
  }
})

test('a folder that does not exist says so and loads nothing', async ({ appPage }) => {
  await openPage(appPage)
  const folder = appPage.getByTestId('git-folder').locator('input')
  await folder.fill('/no/such/folder')
  await folder.press('Tab')
  await expect(appPage.locator('.arco-message')).toContainText('Project directory does not exist')
  await expect(appPage.getByTestId('git-table').locator('tbody tr.arco-table-tr-empty')).toHaveCount(1)
})
