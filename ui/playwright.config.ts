import { defineConfig } from '@playwright/test'

// Page tests drive Debian's Chromium against the real executable in browser mode; no
// browser is ever downloaded.
export default defineConfig({
  testDir: '.',
  testMatch: /.*\.e2e\.ts$/,
  testIgnore: ['node_modules/**', 'dist/**'],
  timeout: 60_000,
  // Pages load their code on demand; on a busy shared machine that can take longer than
  // the default 5 s.
  expect: { timeout: 10_000 },
  workers: 2,
  retries: 0,
  reporter: [['list']],
  use: {
    browserName: 'chromium',
    viewport: { width: 1000, height: 650 },
    // The browser form's clipboard is the browser's: the pages may read and write it.
    permissions: ['clipboard-read', 'clipboard-write'],
    launchOptions: {
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
})
