// A launcher's page request reaches the running instance, which shows that page.
import { spawnSync } from 'node:child_process'
import { test, expect, EXECUTABLE } from './fixtures'

test('-s -page forwards the page to the running window, which navigates to it', async ({ app, appPage }) => {
  await expect(appPage.getByTestId('home')).toBeVisible()
  const run = spawnSync(EXECUTABLE, ['-s', '-page', 'regex'], { env: app.env, encoding: 'utf8', timeout: 10_000 })
  expect(run.status).toBe(0)
  expect(run.stdout + run.stderr).toBe('')
  await expect(appPage).toHaveURL(/#\/regex/)

  // A name no page has changes nothing, and the query mode lists the published pages.
  spawnSync(EXECUTABLE, ['-s', '-page', 'no-such-page'], { env: app.env, timeout: 10_000 })
  await expect(appPage).toHaveURL(/#\/regex/)
  const query = spawnSync(EXECUTABLE, ['-s', '-query', 'REGEX'], { env: app.env, encoding: 'utf8', timeout: 10_000 })
  expect(JSON.parse(query.stdout).items.map((i: { arg: string }) => i.arg)).toEqual(['regex'])
})
