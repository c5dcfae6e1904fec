// quorvane hash [FILE] [--algorithm A]… [--hmac KEY] [--key-hex] [--format F]: the Hash &
// Checksum page's digests, one "ALGORITHM  value" line each (the page's copy of all rows).
// The back end reads the file, or standard input, in chunks: nothing is held whole here.
import type { HashResult } from '@/bridge/hash'
import { initialSettings, optionsOf, rowsText, shownFor, type Format } from '@/views/hash/hash'
import messages from '@/views/hash/locales/en-US'
import { host } from '../host'
import { InputError } from '../args'
import type { Runner } from '../frame'

export const run: Runner = ({ args, options }) => {
  const initial = initialSettings()
  const key = options.hmac as string | undefined
  const hashOptions = optionsOf({
    algorithms: (options.algorithm as string[] | undefined) ?? initial.algorithms,
    hmac: key !== undefined,
    key: key ?? '',
    keyEncoding: options['key-hex'] ? 'hex' : 'text',
    format: (options.format as Format | undefined) ?? initial.format,
  })
  const [path] = args
  const result = (
    path === undefined || path === '-' ? host.call('hash.Hash.Stdin', [hashOptions]) : host.call('hash.Hash.File', [path, hashOptions])
  ) as HashResult
  const shown = shownFor(result)
  if (shown.ok) return rowsText(shown.rows)
  const message = (messages as Record<string, string>)[shown.messageKey] ?? messages['hash.error.failed']
  throw new InputError(message.replace('{detail}', shown.detail))
}
