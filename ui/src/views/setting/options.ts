// The option lists of the settings dialog and the product's web addresses.

export interface Option {
  value: string
  /** A message key when `translate` is set, else the text itself. */
  label: string
  translate?: boolean
}

export const LANGUAGE_OPTIONS: Option[] = [
  { value: 'zh-CN', label: '中文简体' },
  { value: 'zh-TW', label: '中文繁体' },
  { value: 'en-US', label: 'English' },
]

export const THEME_MODE_OPTIONS: Option[] = [
  { value: 'light', label: 'setting.theme.light', translate: true },
  { value: 'dark', label: 'setting.theme.dark', translate: true },
  { value: 'auto', label: 'setting.theme.auto', translate: true },
]

export const TITLE_BAR_OPTIONS: Option[] = [
  { value: 'darwin', label: 'MacOS' },
  { value: 'windows', label: 'Windows' },
]

export const FONT_OPTIONS: Option[] = [
  { value: 'default', label: '默认' },
  { value: 'hei', label: '黑体' },
  { value: 'song', label: '宋体' },
  { value: 'kai', label: '楷体' },
]

const SITE = 'https://quorvane.app'

export const LINKS = {
  site: SITE,
  feedback: `${SITE}/feedback`,
  download: `${SITE}/download`,
  woxPlugin: `${SITE}/integrations/wox`,
}

/** The title of the folder dialog for the Raycast export. */
export const RAYCAST_DIALOG_TITLE = 'select raycast scripts export path'
