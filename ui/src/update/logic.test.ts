import { describe, expect, it } from 'vitest'
import { barValue, downloadStatus, markdownToHtml, notesUrl, sizeLine, statusLine } from './logic'

const t = (key: string) => `<${key}>`

describe('download status', () => {
  it('follows finished, canceled and the error text', () => {
    const cases = [
      [{}, 'downloading', '<setting.update.download.ing>'],
      [{ finished: true }, 'success', '<setting.update.download.ok>'],
      [{ finished: true, errorMsg: '状态码：404' }, 'error', '<setting.update.download.failed>状态码：404'],
      [{ canceled: true }, 'success', '<setting.update.download.ok>'],
      [{ canceled: true, errorMsg: 'canceled' }, 'error', '<setting.update.download.failed>canceled'],
    ] as const
    for (const [progress, status, line] of cases) {
      expect(downloadStatus(progress)).toBe(status)
      expect(statusLine(progress, t)).toBe(line)
    }
  })

  it('rounds the bar to four decimals and shows sizes once both are known', () => {
    expect(barValue({ percent: 0.123456 })).toBe(0.1235)
    expect(barValue({})).toBe(0)
    expect(barValue({ percent: 1.2 })).toBe(1.2)
    expect(sizeLine({ current: '1.0 kB', total: '5.7 MB' })).toBe('1.0 kB of 5.7 MB')
    expect(sizeLine({ current: '', total: '5.7 MB' })).toBe('')
  })
})

describe('release notes', () => {
  it('are Chinese for Chinese locales and English otherwise', () => {
    const url = 'https://dl.example.com/app.json'
    expect(notesUrl(url, 'zh-CN')).toBe('https://dl.example.com/CHANGELOG.md')
    expect(notesUrl(url, 'zh-TW')).toBe('https://dl.example.com/CHANGELOG.md')
    expect(notesUrl(url, 'en-US')).toBe('https://dl.example.com/CHANGELOG_en_US.md')
    expect(notesUrl(url, undefined)).toBe('https://dl.example.com/CHANGELOG_en_US.md')
  })

  // Sanitising needs a real browser's parser; the page test covers it.
  it('render Markdown without heading ids and with addresses as written', () => {
    const html = markdownToHtml('## 1.2.0\n\n- fixed a crash\n\nmail: a@b.cn')
    expect(html).toContain('<h2>1.2.0</h2>')
    expect(html).toContain('<li>fixed a crash</li>')
    expect(html).toContain('>a@b.cn</a>')
  })
})
