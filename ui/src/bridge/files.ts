// utils/Files: dialogs, existence checks and file writes done by the back end.
import { call } from './transport'

export const IsFileExist = (path: string) => call<boolean>('utils', 'Files', 'IsFileExist', [path])
export const OpenDirectoryDialog = (title: string, defaultDirectory: string) =>
  call<string>('utils', 'Files', 'OpenDirectoryDialog', [title, defaultDirectory])
export const OpenSelectFileBase64Dialog = (title: string) =>
  call<string>('utils', 'Files', 'OpenSelectFileBase64Dialog', [title])
export const SaveFileDialog = (defaultFilename: string) => call<string>('utils', 'Files', 'SaveFileDialog', [defaultFilename])
export const WriteBytes = (path: string, bytes: number[]) => call<void>('utils', 'Files', 'WriteBytes', [path, bytes])
export const WriteString = (path: string, text: string) => call<void>('utils', 'Files', 'WriteString', [path, text])
