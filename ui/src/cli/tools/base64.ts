// quorvane base64 encode|decode [FILE]: the base64 text page's rules, on bytes (encode
// takes the input's bytes as they are, decode writes the decoded bytes).
import { bytesToBase64, decodeBytes } from '@/views/base64Text/base64Text'
import { InputError } from '../args'
import type { Runner } from '../frame'

export const run: Runner = ({ action, args, readBytes, readText, t }) => {
  if (action === 'encode') return bytesToBase64(readBytes(args[0]))
  const text = readText(args[0])
  try {
    return decodeBytes(text, true)
  } catch {
    throw new InputError(t('cli.base64.invalid'))
  }
}
