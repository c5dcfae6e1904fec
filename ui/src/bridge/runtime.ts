// Window, browser, environment and log operations of the desktop shell.
import { call, isDesktop } from './transport'

export interface Environment {
  buildType: string
  platform: string
  arch: string
}

export const WindowSetAlwaysOnTop = (onTop: boolean) => call<void>('runtime', 'Window', 'SetAlwaysOnTop', [onTop])
export const WindowMinimise = () => call<void>('runtime', 'Window', 'Minimise')
export const WindowToggleMaximise = () => call<void>('runtime', 'Window', 'ToggleMaximise')
export const WindowShow = () => call<void>('runtime', 'Window', 'Show')
export const EnvironmentGet = () => call<Environment>('runtime', 'Environment', 'Get')
export const LogDebug = (line: string) => call<void>('runtime', 'Log', 'Debug', [line])

/** Opens a web address in the system browser (a new tab when the pages run in one). */
export function BrowserOpenURL(url: string): Promise<void> {
  if (!isDesktop()) {
    window.open(url, '_blank', 'noopener')
    return Promise.resolve()
  }
  return call<void>('runtime', 'Browser', 'OpenURL', [url])
}
