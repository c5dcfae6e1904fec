// The parts of the QR code generator (easyqrcodejs) the pages use.
declare module 'easyqrcodejs' {
  export interface EasyQrOptions {
    text: string
    width?: number
    height?: number
    quietZone?: number
    quietZoneColor?: string
    colorDark?: string
    colorLight?: string
    correctLevel?: number
    autoColor?: boolean
    backgroundImage?: string
    backgroundImageAlpha?: number
    logo?: string
    logoWidth?: number
    logoHeight?: number
    logoBackgroundTransparent?: boolean
    onRenderingEnd?: (options: unknown, dataUrl: string | null) => void
  }
  export default class QRCode {
    constructor(element: HTMLElement, options: EasyQrOptions)
    static CorrectLevel: { L: number; M: number; Q: number; H: number }
    clear(): void
  }
}
