// Rules of the colour converter page: any CSS colour read into its HEX, RGB, HSL, HWB and
// CMYK forms and its nearest named colour, and the WCAG 2 contrast of a text colour on a
// background colour. Parsing, conversion and the contrast formula come from colord.
import { colord, extend, type Colord } from 'colord'
import namesPlugin from 'colord/plugins/names'
import hwbPlugin from 'colord/plugins/hwb'
import cmykPlugin from 'colord/plugins/cmyk'
import a11yPlugin from 'colord/plugins/a11y'

extend([namesPlugin, hwbPlugin, cmykPlugin, a11yPlugin])

export type FormatName = 'hex' | 'rgb' | 'hsl' | 'hwb' | 'cmyk'
export const FORMATS: readonly FormatName[] = ['hex', 'rgb', 'hsl', 'hwb', 'cmyk']

export interface ColorReading {
  formats: Record<FormatName, string>
  /** The CSS named colour nearest to it (the colour's own name when it has one). */
  name: string
  /** Whether the name is exact rather than only the nearest. */
  exactName: boolean
  /** Opaque hex for the picker and the swatch, alpha included when below 1. */
  hex: string
}

export type ColorResult = { ok: true; reading: ColorReading } | { ok: false; errorKey: 'color.invalid' | 'color.empty' }

function parse(input: string): Colord | undefined {
  const text = input.trim()
  if (!text) return undefined
  // Hex without its "#" is common when pasting from design tools.
  const candidate = /^[0-9a-f]{3,8}$/i.test(text) && [3, 4, 6, 8].includes(text.length) ? `#${text}` : text
  const color = colord(candidate.toLowerCase())
  return color.isValid() ? color : undefined
}

/** Reads a colour in any CSS notation; the error tells an empty input from a wrong one. */
export function readColor(input: string): ColorResult {
  if (!input.trim()) return { ok: false, errorKey: 'color.empty' }
  const color = parse(input)
  if (!color) return { ok: false, errorKey: 'color.invalid' }
  const exact = color.toName()
  return {
    ok: true,
    reading: {
      formats: {
        hex: color.toHex(),
        rgb: color.toRgbString(),
        hsl: color.toHslString(),
        hwb: color.toHwbString(),
        cmyk: color.toCmykString(),
      },
      name: exact ?? color.toName({ closest: true }) ?? '',
      exactName: exact !== undefined,
      hex: color.toHex(),
    },
  }
}

export interface Contrast {
  /** Contrast ratio, truncated to two decimals (1 to 21), so 4.499 never shows as 4.5. */
  ratio: number
  aaNormal: boolean
  aaLarge: boolean
  aaaNormal: boolean
  aaaLarge: boolean
}

/**
 * WCAG 2 contrast of a text colour on a background colour: AA needs 4.5:1 for normal text
 * and 3:1 for large text, AAA 7:1 and 4.5:1. A translucent text colour is composed over
 * the background first, as it is seen.
 */
export function contrast(text: string, background: string): Contrast | undefined {
  const fg = parse(text)
  const bg = parse(background)
  if (!fg || !bg) return undefined
  const seen = fg.alpha() < 1 ? compose(fg, bg) : fg
  const exact = seen.contrast(bg.alpha(1))
  return {
    ratio: exact,
    aaNormal: exact >= 4.5,
    aaLarge: exact >= 3,
    aaaNormal: exact >= 7,
    aaaLarge: exact >= 4.5,
  }
}

function compose(fg: Colord, bg: Colord): Colord {
  const a = fg.alpha()
  const f = fg.toRgb()
  const b = bg.toRgb()
  const mix = (x: number, y: number) => Math.round(x * a + y * (1 - a))
  return colord({ r: mix(f.r, b.r), g: mix(f.g, b.g), b: mix(f.b, b.b) })
}

/** The text a ratio is shown as ("21:1", "4.47:1"). */
export function ratioText(ratio: number): string {
  return `${Number(ratio.toFixed(2))}:1`
}
