// Rules of the base64 image page: the three forms of the text (raw base64, data URL, CSS
// url value), what the picture is shown from, its measured size and the saved file name.
import { stripDataUrl } from '@/bridge/base64'
import { SAMPLE_BASE64 } from './sample'

export type Form = 'raw' | 'data' | 'css'

export interface FileInfo {
  name: string
  type: string
  width: number
  height: number
  isImage: boolean
  size: number
}

export const initialFileInfo = (): FileInfo => ({
  name: 'image',
  type: 'image/jpeg',
  width: 0,
  height: 0,
  isImage: true,
  size: 0,
})

export const initialText = () => SAMPLE_BASE64

/** The bare base64 of the text, whichever of the three forms it is in. A CSS value may
 * quote its address, as style sheets often do. */
export function rawBase64(text: string): string {
  if (text.startsWith('data:')) return stripDataUrl(text)
  if (text.startsWith('url(')) {
    const inside = /^url\((.*)\)/s.exec(text)
    let value = inside ? inside[1] : text
    const quoted = /^(['"])(.*)\1$/s.exec(value)
    if (quoted) value = quoted[2]
    return stripDataUrl(value)
  }
  return text
}

/** What the picture is shown from: a data URL for a picture, the raw text otherwise. */
export function displaySource(raw: string, info: Pick<FileInfo, 'type' | 'isImage'>): string {
  if (raw === '') return ''
  if (!info.isImage) return raw
  return `data:${info.type || 'image/jpeg'};base64,${raw}`
}

/** The text rewritten into a form. */
export function rewrite(form: Form, raw: string, display: string): string {
  switch (form) {
    case 'data':
      return display
    case 'css':
      return `url(${display})`
    default:
      return raw
  }
}

/** The default name of the saved file: "image." and the subtype of the file type. */
export function saveName(type: string): string {
  const slash = type.indexOf('/')
  return `image.${slash >= 0 ? type.slice(slash + 1) : ''}`
}

/** The number of bytes a base64 text stands for; 0 when it is not valid base64. White
 * space is ignored, as the page's decoder does. */
export function decodedSize(raw: string): number {
  // A picture's text runs to megabytes: white space is looked for before it is removed,
  // and the text is checked by looking for a character outside the alphabet (several
  // times faster than matching every character).
  const text = /[\t\n\f\r ]/.test(raw) ? raw.replace(/[\t\n\f\r ]+/g, '') : raw
  const pad = text.indexOf('=')
  const body = pad < 0 ? text : text.slice(0, pad)
  if (body === '' || /[^A-Za-z0-9+/]/.test(body)) return 0
  const padding = text.length - body.length
  if (padding > 2 || (padding > 0 && text.slice(pad) !== '='.repeat(padding))) return 0
  if (body.length % 4 === 1) return 0
  if (padding > 0 && text.length % 4 !== 0) return 0
  return Math.floor((body.length * 3) / 4)
}

/** The base64 part of a data URL read from a file (after the first comma). */
export function base64OfDataUrl(dataUrl: string): string {
  const comma = dataUrl.indexOf(',')
  return comma >= 0 ? dataUrl.slice(comma + 1) : ''
}

/** Facts about a loaded file; width and height are measured afterwards. */
export function fileInfoOf(file: { name: string; type: string; size: number }): FileInfo {
  return {
    name: file.name,
    type: file.type,
    width: 0,
    height: 0,
    isImage: file.type.startsWith('image/'),
    size: file.size,
  }
}
