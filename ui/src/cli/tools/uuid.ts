// quorvane uuid generate [--kind v4|v7|ulid] [--count N] [--upper] [--no-hyphens] and
// quorvane uuid decode ID: the UUID / ULID page's generator and reader.
import { MAX_COUNT, decode, formatTime, generate, type Kind } from '@/views/uuid/uuid'
import pageTexts from '@/views/uuid/locales/en-US'
import { InputError, UsageError } from '../args'
import { host } from '../host'
import type { Runner } from '../frame'

const texts = pageTexts as Record<string, string>

export const run: Runner = ({ action, args, options }) => {
  if (action === 'decode') {
    if (args[0] === undefined) throw new UsageError('cli.error.missing', { arg: 'ID' })
    const result = decode(args[0])
    if (!result.ok) throw new InputError(texts[result.errorKey])
    const d = result.decoded
    const lines = [`${texts['uuid.kind']}: ${d.kind === 'ulid' ? 'ULID' : 'UUID'}`, `${texts['uuid.canonical']}: ${d.canonical}`]
    if (d.special) lines.push(`${texts['uuid.special']}: ${texts[`uuid.special.${d.special}`]}`)
    else if (d.version !== undefined) lines.push(`${texts['uuid.version']}: ${d.version}`)
    if (d.variant) lines.push(`${texts['uuid.variant']}: ${texts[`uuid.variant.${d.variant}`]}`)
    if (d.time !== undefined) lines.push(`${texts['uuid.time']}: ${formatTime(d.time)}`)
    return lines.join('\n')
  }
  const count = Number(options.count ?? '1')
  if (!Number.isInteger(count) || count < 1 || count > MAX_COUNT) throw new UsageError('cli.uuid.count', { max: String(MAX_COUNT) })
  const kind = (options.kind ?? 'v4') as Kind
  return generate({ kind, count, upper: Boolean(options.upper), hyphens: !options['no-hyphens'] }, (bytes) => host.randomBytes(bytes)).join(
    '\n',
  )
}
