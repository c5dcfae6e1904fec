// config/Manager: the settings document and the page list.
import { bound } from './bound'

export interface Appearance {
  tabs?: boolean
  theme?: string
  themeMode?: string
  titleBarStyle?: string
  fontEnhance?: string
}

export interface Menu {
  name: string
  order?: number
  hidden?: boolean
}

export interface Binary {
  url: string
  byteLength: number
  md5: string
  /** Base64 signature of the package, for builds that check one. */
  signature?: string
}

export interface UpdateSource {
  url?: string
  binaries?: Record<string, Binary>
}

export interface Conf {
  firstRun?: boolean
  workPath?: string
  canUseCdn?: boolean
  /** Address of the code editor's remote copy when it is not the build's own (read-only). */
  editorCdn?: string
  logDir?: string
  $schema?: string
  version?: string
  update?: UpdateSource
  ignoreUpdateVersion?: string
  autoCheckUpdate?: boolean
  enableAnalytics?: boolean
  menus?: Menu[]
  locale?: string
  appearance?: Appearance
  sys?: { os?: string; arch?: string }
  raycast?: { scriptPath?: string }
  /** Base address of the exchange-rate service of the currency page. */
  currencyApi?: string
}

/** One entry of the published page list. */
export interface PageListEntry {
  name: string
  title: string
  keyword: string
}

export const Manager = {
  Get: () => bound('config.Manager.Get'),
  Update: (settings: Conf) => bound('config.Manager.Update', settings),
  SetMenus: (pageList: string) => bound('config.Manager.SetMenus', pageList),
}
