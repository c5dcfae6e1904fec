// quorvane jwt decode [FILE]: the JWT decoder page's reading of a token (header, payload,
// time claims in local time and whether the token is in force now).
// quorvane jwt verify --key KEY|--key-file F [--key-encoding E] [FILE]: its signature
// check, by the back end; status 0 when the signature matches, 1 with the reason otherwise.
import type { Verification } from '@/bridge/jwt'
import { decodeToken, formatTime, validity, type DecodedToken } from '@/views/jwt/jwt'
import messages from '@/views/jwt/locales/en-US'
import { host } from '../host'
import { InputError, UsageError } from '../args'
import type { Runner } from '../frame'

const translate = (key: string, values: Record<string, string> = {}) =>
  ((messages as Record<string, string>)[key] ?? key).replace(/\{(\w+)\}/g, (whole, name: string) => values[name] ?? whole)

function decoded(text: string): DecodedToken {
  const result = decodeToken(text)
  if (result.ok) return result.token
  throw new InputError(translate(result.errorKey, { part: result.part ? translate(`jwt.part.${result.part}`) : '' }))
}

/** The time claims and the token's standing, as the page lists them under the payload. */
function timeLines(token: DecodedToken): string[] {
  if (!token.times.length) return []
  return [
    ...token.times.map((time) => `${time.claim} ${translate(`jwt.claim.${time.claim}`)}: ${formatTime(time.time)}`),
    translate(`jwt.status.${validity(token, Date.now())}`),
  ]
}

export const run: Runner = ({ action, args, options, readText }) => {
  if (action === 'decode') {
    const token = decoded(readText(args[0]))
    const parts = [`${translate('jwt.part.header')}\n${token.headerText}`, `${translate('jwt.part.payload')}\n${token.payloadText}`]
    const times = timeLines(token)
    if (times.length) parts.push(times.join('\n'))
    return parts.join('\n\n')
  }
  const inline = options.key as string | undefined
  const keyFile = options['key-file'] as string | undefined
  if ((inline === undefined) === (keyFile === undefined)) throw new UsageError('cli.jwt.keyRequired')
  // A key file's last line end (as an editor or echo leaves it) is not part of the key.
  const key = inline ?? readText(keyFile).replace(/\r?\n$/, '')
  const text = readText(args[0])
  const token = decoded(text)
  const reply = host.call('jwt.Jwt.Verify', [text, key, (options['key-encoding'] as string | undefined) ?? 'text']) as Verification
  if (!reply.valid) {
    const message = translate(`jwt.verify.${reply.error || 'failed'}`)
    throw new InputError(reply.detail ? `${message}: ${reply.detail}` : message)
  }
  return [translate('jwt.verify.valid'), ...timeLines(token).slice(-1)].join('\n')
}
