// quorvane color COLOR [--on BACKGROUND]: the colour converter page's readings, one
// "NAME: value" line each, and with a background the WCAG contrast and its marks.
import { FORMATS, contrast, ratioText, readColor } from '@/views/color/color'
import pageTexts from '@/views/color/locales/en-US'
import { InputError } from '../args'
import type { Runner } from '../frame'

const texts = pageTexts as Record<string, string>

export const run: Runner = ({ args, options }) => {
  const reading = readColor(args[0] ?? '')
  if (!reading.ok) throw new InputError(texts[reading.errorKey])
  const r = reading.reading
  const lines = FORMATS.map((f) => `${f.toUpperCase()}: ${r.formats[f]}`)
  lines.push(`${texts['color.name']}: ${r.name}${r.exactName ? '' : ` (${texts['color.nearest']})`}`)
  const background = options.on
  if (typeof background === 'string') {
    const pair = contrast(args[0], background)
    if (!pair) throw new InputError(`${background}: ${texts['color.invalid']}`)
    const mark = (pass: boolean) => texts[pass ? 'color.pass' : 'color.fail']
    lines.push(`${texts['color.ratio']}: ${ratioText(pair.ratio)}`)
    lines.push(`${texts['color.aa.normal']}: ${mark(pair.aaNormal)}`)
    lines.push(`${texts['color.aa.large']}: ${mark(pair.aaLarge)}`)
    lines.push(`${texts['color.aaa.normal']}: ${mark(pair.aaaNormal)}`)
    lines.push(`${texts['color.aaa.large']}: ${mark(pair.aaaLarge)}`)
  }
  return lines.join('\n')
}
