// The rules of the update dialogs: the download's status, its status line and bar, the
// release notes' address and their rendering.
import { marked } from 'marked'
import DOMPurify from 'dompurify'
import type { DownloadProgress } from '@/bridge/update'

export type DownloadStatus = 'downloading' | 'success' | 'error'

/** Downloading until finished or cancelled; then error when there is an error text. */
export function downloadStatus(p: DownloadProgress): DownloadStatus {
  if (!p.finished && !p.canceled) return 'downloading'
  return p.errorMsg ? 'error' : 'success'
}

/** The status line: a message key's text, followed by the error text on failure. */
export function statusLine(p: DownloadProgress, t: (key: string) => string): string {
  switch (downloadStatus(p)) {
    case 'downloading':
      return t('setting.update.download.ing')
    case 'success':
      return t('setting.update.download.ok')
    default:
      return t('setting.update.download.failed') + (p.errorMsg ?? '')
  }
}

/** The bar's value: percent rounded to four decimals, 0 when absent. */
export function barValue(p: DownloadProgress): number {
  const percent = typeof p.percent === 'number' && Number.isFinite(p.percent) ? p.percent : 0
  return Math.round(percent * 10000) / 10000
}

export function barStatus(status: DownloadStatus): 'normal' | 'success' | 'danger' {
  return status === 'downloading' ? 'normal' : status === 'success' ? 'success' : 'danger'
}

/** "current of total" once both are known, else "". */
export function sizeLine(p: DownloadProgress): string {
  return p.current && p.total ? `${p.current} of ${p.total}` : ''
}

/** The update server's base address: the manifest's address without "/app.json". */
export function updateBase(manifestUrl: string | undefined): string {
  return (manifestUrl ?? '').replace(/\/app\.json$/, '')
}

/** The release notes: Chinese for a Chinese locale, English otherwise (also with none). */
export function notesUrl(manifestUrl: string | undefined, locale: string | undefined): string {
  const name = 'CHANGELOG' + (locale?.startsWith('zh') ? '' : '_en_US') + '.md'
  return `${updateBase(manifestUrl)}/${name}`
}

/** Markdown to HTML; this renderer adds no heading ids and leaves e-mail addresses as written. */
export function markdownToHtml(markdown: string): string {
  return marked.parse(markdown, { async: false, gfm: true }) as string
}

/** The release notes as HTML that is safe to show: no scripts, handlers or script addresses. */
export function renderNotes(markdown: string): string {
  return DOMPurify.sanitize(markdownToHtml(markdown), { USE_PROFILES: { html: true } })
}
