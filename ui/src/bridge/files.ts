// utils/Files: dialogs, existence checks and file writes done by the back end.
import { bound } from './bound'

export const IsFileExist = (path: string) => bound('utils.Files.IsFileExist', path)
export const OpenDirectoryDialog = (title: string, defaultDirectory: string) =>
  bound('utils.Files.OpenDirectoryDialog', title, defaultDirectory)
export const OpenSelectFileDialog = (title: string) => bound('utils.Files.OpenSelectFileDialog', title)
export const OpenSelectFileBase64Dialog = (title: string) => bound('utils.Files.OpenSelectFileBase64Dialog', title)
export const SaveFileDialog = (defaultFilename: string) => bound('utils.Files.SaveFileDialog', defaultFilename)
/** Writes bytes, given as their base64 text (see bytesBase64). */
export const WriteBytes = (path: string, bytes: string) => bound('utils.Files.WriteBytes', path, bytes)
export const WriteString = (path: string, text: string) => bound('utils.Files.WriteString', path, text)
