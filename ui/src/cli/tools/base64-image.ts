// quorvane base64-image FILE [--form raw|data|css]: the base64 image page's text for a
// picture file (default: the data URL, as the page shows a loaded picture).
import { displaySource, fileInfoOf, rewrite, type Form } from '@/views/base64Image/base64Image'
import { bytesToBase64 } from '@/views/base64Text/base64Text'
import type { Runner } from '../frame'

/** The file type a browser gives a picture file by its name, which the page receives. */
const TYPES: Record<string, string> = {
  apng: 'image/apng',
  avif: 'image/avif',
  bmp: 'image/bmp',
  gif: 'image/gif',
  ico: 'image/x-icon',
  jpeg: 'image/jpeg',
  jpg: 'image/jpeg',
  png: 'image/png',
  svg: 'image/svg+xml',
  tif: 'image/tiff',
  tiff: 'image/tiff',
  webp: 'image/webp',
}

export function typeOfName(name: string): string {
  const dot = name.lastIndexOf('.')
  return dot < 0 ? '' : (TYPES[name.slice(dot + 1).toLowerCase()] ?? '')
}

export const run: Runner = ({ args, options, readBytes }) => {
  const [name] = args
  const bytes = readBytes(name)
  const raw = bytesToBase64(bytes)
  const info = fileInfoOf({ name, type: typeOfName(name), size: bytes.length })
  const form = (options.form as Form | undefined) ?? 'data'
  return rewrite(form, raw, displaySource(raw, info))
}
