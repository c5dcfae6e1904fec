// Window, browser, environment and log operations of the desktop shell.
import { bound } from './bound'
import { isDesktop } from './transport'

export interface Environment {
  buildType: string
  platform: string
  arch: string
}

export const WindowSetAlwaysOnTop = (onTop: boolean) => bound('runtime.Window.SetAlwaysOnTop', onTop)
export const WindowMinimise = () => bound('runtime.Window.Minimise')
export const WindowToggleMaximise = () => bound('runtime.Window.ToggleMaximise')
export const WindowShow = () => bound('runtime.Window.Show')
export const EnvironmentGet = () => bound('runtime.Environment.Get')
export const LogDebug = (line: string) => bound('runtime.Log.Debug', line)

/** Opens a web address in the system browser (a new tab when the pages run in one). */
export function BrowserOpenURL(url: string): Promise<void> {
  if (!isDesktop()) {
    window.open(url, '_blank', 'noopener')
    return Promise.resolve()
  }
  return bound('runtime.Browser.OpenURL', url)
}
