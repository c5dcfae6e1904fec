// Rules of the QR code page: its state and the generator's options, the refusal of a
// text that does not fit, and the timing of regeneration.

export type Level = 'L' | 'M' | 'Q' | 'H'

export const LEVELS: { value: Level; key: string; share: string }[] = [
  { value: 'L', key: 'qrcode.error.level.low', share: '(7%)' },
  { value: 'M', key: 'qrcode.error.level.medium', share: '(15%)' },
  { value: 'Q', key: 'qrcode.error.level.quartile', share: '(25%)' },
  { value: 'H', key: 'qrcode.error.level.high', share: '(30%)' },
]

/** Bytes that fit in the largest code at each level. */
export const LIMITS: Record<Level, number> = { L: 2953, M: 2331, Q: 1663, H: 1273 }

export interface QrOptions {
  level: Level
  quietZone: number
  colorDark: string
  colorLight: string
  backgroundImage: string
  backgroundOpacity: number // percent
  logo: string
  logoWidth: number
  logoHeight: number
}

export const INITIAL_TEXT = 'I am the qrcode generator of quorvane\u{1F601}'

export const initialOptions = (): QrOptions => ({
  level: 'L',
  quietZone: 10,
  colorDark: '#000000',
  colorLight: '#ffffff',
  backgroundImage: '',
  backgroundOpacity: 100,
  logo: '',
  logoWidth: 100,
  logoHeight: 100,
})

/** The generator's level constants, as easyqrcodejs numbers them. */
export const GENERATOR_LEVELS: Record<Level, number> = { L: 1, M: 0, Q: 3, H: 2 }

/** The options handed to the generator for a text. */
export function generatorOptions(text: string, o: QrOptions, onEnd: (dataUrl: string) => void) {
  return {
    text,
    width: 1024,
    height: 1024,
    quietZone: o.quietZone,
    quietZoneColor: 'rgba(0,0,0,0)',
    colorDark: o.colorDark,
    colorLight: o.colorLight,
    correctLevel: GENERATOR_LEVELS[o.level],
    autoColor: true,
    backgroundImage: o.backgroundImage || undefined,
    backgroundImageAlpha: o.backgroundOpacity / 100,
    logo: o.logo || undefined,
    logoWidth: o.logoWidth,
    logoHeight: o.logoHeight,
    logoBackgroundTransparent: false,
    onRenderingEnd: (_options: unknown, dataUrl: string | null) => {
      if (dataUrl) onEnd(dataUrl)
    },
  }
}

/** The limit named by a generator's refusal of a text that does not fit, or undefined
 * when the error is another one. */
export function tooLongLimit(message: string): string | undefined {
  if (message.includes('Too long data')) {
    const marker = ' limit length is '
    const at = message.indexOf(marker)
    return at >= 0 ? message.slice(at + marker.length).trim() : ''
  }
  if (message.includes('overflow')) {
    const gt = message.lastIndexOf('>')
    const close = message.indexOf(')', gt)
    return gt >= 0 ? message.slice(gt + 1, close >= 0 ? close : undefined).trim() : ''
  }
  return undefined
}

/** The content of the too-long dialog. */
export function tooLongContent(translate: (key: string) => string, level: Level, limit: string): string {
  return `${translate('qrcode.error.content.msg')} ${level} ${translate('qrcode.error.content.limit')} ${limit}`
}

/** Background and logo pictures arrive as base64 of any picture file; they are always
 * labelled PNG, which browsers accept for JPEG content too. */
export const pictureDataUrl = (base64: string) => `data:image/png;base64,${base64}`

export const TEXT_DELAY_MS = 200

/** Runs generation: after a pause in typing for text changes, at once otherwise. */
export class Regenerator {
  private timer: ReturnType<typeof setTimeout> | undefined

  constructor(
    private readonly generate: () => void,
    private readonly delayMs = TEXT_DELAY_MS,
  ) {}

  textChanged() {
    clearTimeout(this.timer)
    this.timer = setTimeout(() => {
      this.timer = undefined
      this.generate()
    }, this.delayMs)
  }

  now() {
    clearTimeout(this.timer)
    this.timer = undefined
    this.generate()
  }

  dispose() {
    clearTimeout(this.timer)
  }
}

/**
 * Clears a margin of the given width around a drawing of that size. The generator fills
 * its whole canvas with the light colour before it paints the margin in the margin colour,
 * and painting a transparent colour over light leaves it light: the margin is cleared here.
 */
export function clearMargin(context: Pick<CanvasRenderingContext2D, 'clearRect'>, width: number, height: number, margin: number): void {
  if (margin <= 0) return
  context.clearRect(0, 0, width, margin)
  context.clearRect(0, height - margin, width, margin)
  context.clearRect(0, margin, margin, height - 2 * margin)
  context.clearRect(width - margin, margin, margin, height - 2 * margin)
}

/** The generator's PNG with its margin transparent, as a PNG data URL. */
export async function withTransparentMargin(dataUrl: string, margin: number): Promise<string> {
  if (margin <= 0) return dataUrl
  const picture = new Image()
  picture.src = dataUrl
  await picture.decode()
  const canvas = document.createElement('canvas')
  canvas.width = picture.naturalWidth
  canvas.height = picture.naturalHeight
  const context = canvas.getContext('2d')
  if (!context) return dataUrl
  context.drawImage(picture, 0, 0)
  clearMargin(context, canvas.width, canvas.height, margin)
  return canvas.toDataURL('image/png')
}
