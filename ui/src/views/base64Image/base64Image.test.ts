import { describe, expect, it } from 'vitest'
import { base64ToBytes } from '@/bridge/base64'
import {
  base64OfDataUrl,
  decodedSize,
  displaySource,
  fileInfoOf,
  initialFileInfo,
  initialText,
  rawBase64,
  rewrite,
  saveName,
  type Form,
} from './base64Image'

const sample = initialText()
const info = initialFileInfo()

describe('base64 image forms', () => {
  it('starts from a 40 by 40 PNG of 1457 bytes', () => {
    expect(sample.length).toBe(1944)
    const bytes = base64ToBytes(sample)
    expect(bytes.length).toBe(1457)
    expect(bytes.slice(1, 4)).toEqual([0x50, 0x4e, 0x47]) // "PNG"
    // Width and height in the IHDR chunk.
    expect(bytes.slice(16, 24)).toEqual([0, 0, 0, 40, 0, 0, 0, 40])
    expect(decodedSize(sample)).toBe(1457)
  })

  it.each([
    ['raw', 'QUJD', 'QUJD'],
    ['data url', 'data:image/png;base64,QUJD', 'QUJD'],
    ['data url without comma', 'data:QUJD', 'data:QUJD'],
    ['css', 'url(data:image/png;base64,QUJD)', 'QUJD'],
    ['css quoted', 'url("data:image/png;base64,QUJD")', 'QUJD'],
    ['css up to the last parenthesis', 'url(data:x;base64,QU)JD)', 'QU)JD'],
    ['css without closing parenthesis', 'url(QUJD', 'url(QUJD'],
    ['empty', '', ''],
  ])('takes the raw base64 of %s', (_, text, raw) => {
    expect(rawBase64(text)).toBe(raw)
  })

  it('rewrites the sample into each form and back', () => {
    const raw = rawBase64(sample)
    const display = displaySource(raw, info)
    expect(display).toBe(`data:image/jpeg;base64,${sample}`)
    const forms: Form[] = ['css', 'data', 'raw']
    let text = sample
    const seen = forms.map((form) => (text = rewrite(form, rawBase64(text), displaySource(rawBase64(text), info))))
    expect(seen).toEqual([`url(data:image/jpeg;base64,${sample})`, `data:image/jpeg;base64,${sample}`, sample])
  })

  it('keeps a pasted data URL naming the file type of the file info', () => {
    const pasted = `data:image/png;base64,${sample}`
    // In raw form the text stays as pasted until the form changes…
    expect(displaySource(rawBase64(pasted), info)).toBe(`data:image/jpeg;base64,${sample}`)
    // …and then becomes the bare base64.
    expect(rewrite('raw', rawBase64(pasted), '')).toBe(sample)
  })

  it('shows a file that is not a picture as raw base64 in every form', () => {
    const text = fileInfoOf({ name: 'notes.txt', type: 'text/plain', size: 3 })
    expect(text.isImage).toBe(false)
    const display = displaySource('QUJD', text)
    expect(display).toBe('QUJD')
    expect(rewrite('data', 'QUJD', display)).toBe('QUJD')
    expect(rewrite('css', 'QUJD', display)).toBe('url(QUJD)')
    expect(displaySource('', info)).toBe('')
    expect(displaySource('QUJD', { type: '', isImage: true })).toBe('data:image/jpeg;base64,QUJD')
  })

  it.each([
    ['image/jpeg', 'image.jpeg'],
    ['image/svg+xml', 'image.svg+xml'],
    ['application/pdf', 'image.pdf'],
    ['', 'image.'],
  ])('saves a %s file as %s', (type, name) => {
    expect(saveName(type)).toBe(name)
  })

  it.each([
    ['QUJD', 3],
    ['QUI=', 2],
    ['QQ==', 1],
    ['QQ', 1],
    ['QU JD\n', 3],
    ['Q', 0],
    ['QQ=', 0],
    ['not base64!', 0],
    ['QQ=A', 0],
    ['QQ===', 0],
    ['=', 0],
    ['', 0],
  ])('measures %j as %i bytes', (raw, size) => {
    expect(decodedSize(raw)).toBe(size)
  })

  it('takes the base64 part of a file read as a data URL', () => {
    expect(base64OfDataUrl('data:image/gif;base64,R0lG')).toBe('R0lG')
    expect(base64OfDataUrl('data:,')).toBe('')
  })
})
