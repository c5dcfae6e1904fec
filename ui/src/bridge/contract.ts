// Generated from the back end's bound methods by the ctest BridgeContract.ModuleMatches;
// do not edit. After changing a bound method, regenerate with
//   QUORVANE_WRITE_CONTRACT=1 ctest --test-dir build -R BridgeContract
import type { Records } from './records'

export interface Contract {
  'app.App.DoDebug': { args: []; result: string }
  'app.App.QuitApp': { args: []; result: void }
  'app.App.Restart': { args: []; result: void }
  'app.App.Todo': { args: []; result: string }
  'config.Manager.Get': { args: []; result: Records['config.Conf'] }
  'config.Manager.SetMenus': { args: [string]; result: void }
  'config.Manager.Update': { args: [Records['config.Conf']]; result: string }
  'git_statistics.GitStatistics.AuthorList': { args: [string, string, string]; result: Records['git_statistics.Author'][] }
  'git_statistics.GitStatistics.BranchList': { args: [string, string]; result: string[] }
  'git_statistics.GitStatistics.CancelListCounter': { args: []; result: void }
  'git_statistics.GitStatistics.LineCounter': { args: [Records['git_statistics.Options']]; result: Records['git_statistics.CodeInfo'][] }
  'hash.Hash.CancelFile': { args: []; result: void }
  'hash.Hash.File': { args: [string, Records['hash.HashOptions']]; result: Records['hash.HashResult'] }
  'hash.Hash.FileProgress': { args: []; result: Records['hash.Progress'] }
  'hash.Hash.Text': { args: [string, Records['hash.HashOptions']]; result: Records['hash.HashResult'] }
  'jwt.Jwt.Verify': { args: [string, string, string]; result: Records['jwt.Verification'] }
  'qrcode.QRCode.SelectQrcode': { args: []; result: string }
  'runtime.Browser.OpenURL': { args: [string]; result: void }
  'runtime.Clipboard.GetText': { args: []; result: string }
  'runtime.Clipboard.SetText': { args: [string]; result: boolean }
  'runtime.Environment.Get': { args: []; result: Records['shell.Environment'] }
  'runtime.Log.Debug': { args: [string]; result: void }
  'runtime.Window.Minimise': { args: []; result: void }
  'runtime.Window.SetAlwaysOnTop': { args: [boolean]; result: void }
  'runtime.Window.Show': { args: []; result: void }
  'runtime.Window.StartDrag': { args: []; result: void }
  'runtime.Window.ToggleMaximise': { args: []; result: void }
  'sym.Sym.Decrypt': { args: [string, string, string, number, string, string, string, string, string]; result: string }
  'sym.Sym.Encrypt': { args: [string, string, string, number, string, string, string, string, string]; result: string }
  'trace.Trace.Profile': { args: []; result: void }
  'trace.Trace.TraceEvent': { args: [unknown]; result: void }
  'update.Updater.Cancel': { args: []; result: void }
  'update.Updater.CheckUpdate': { args: []; result: Records['update.CheckUpdateResult'] }
  'update.Updater.QueryProgress': { args: []; result: Records['update.DownloadProgress'] }
  'update.Updater.ReplaceAndRestart': { args: []; result: string }
  'update.Updater.Update': { args: [Records['config.Update']]; result: void }
  'utils.Files.FileToBase64': { args: [string]; result: string }
  'utils.Files.IsFileExist': { args: [string]; result: boolean }
  'utils.Files.OpenDirectoryDialog': { args: [string, string]; result: string }
  'utils.Files.OpenSelectFileBase64Dialog': { args: [string]; result: string }
  'utils.Files.OpenSelectFileDialog': { args: [string]; result: string }
  'utils.Files.SaveFileDialog': { args: [string]; result: string }
  'utils.Files.WriteBytes': { args: [string, string]; result: void }
  'utils.Files.WriteString': { args: [string, string]; result: void }
  'utils.Http.Get': { args: [string]; result: string }
}

/** Argument and result kinds of every bound method, as the back end describes them. */
export const description: Record<keyof Contract, { args: string[]; result: string }> = {
  'app.App.DoDebug': { args: [], result: 'string' },
  'app.App.QuitApp': { args: [], result: 'void' },
  'app.App.Restart': { args: [], result: 'void' },
  'app.App.Todo': { args: [], result: 'string' },
  'config.Manager.Get': { args: [], result: 'config.Conf' },
  'config.Manager.SetMenus': { args: ['string'], result: 'void' },
  'config.Manager.Update': { args: ['config.Conf'], result: 'string' },
  'git_statistics.GitStatistics.AuthorList': { args: ['string', 'string', 'string'], result: 'git_statistics.Author[]' },
  'git_statistics.GitStatistics.BranchList': { args: ['string', 'string'], result: 'string[]' },
  'git_statistics.GitStatistics.CancelListCounter': { args: [], result: 'void' },
  'git_statistics.GitStatistics.LineCounter': { args: ['git_statistics.Options'], result: 'git_statistics.CodeInfo[]' },
  'hash.Hash.CancelFile': { args: [], result: 'void' },
  'hash.Hash.File': { args: ['string', 'hash.HashOptions'], result: 'hash.HashResult' },
  'hash.Hash.FileProgress': { args: [], result: 'hash.Progress' },
  'hash.Hash.Text': { args: ['string', 'hash.HashOptions'], result: 'hash.HashResult' },
  'jwt.Jwt.Verify': { args: ['string', 'string', 'string'], result: 'jwt.Verification' },
  'qrcode.QRCode.SelectQrcode': { args: [], result: 'string' },
  'runtime.Browser.OpenURL': { args: ['string'], result: 'void' },
  'runtime.Clipboard.GetText': { args: [], result: 'string' },
  'runtime.Clipboard.SetText': { args: ['string'], result: 'bool' },
  'runtime.Environment.Get': { args: [], result: 'shell.Environment' },
  'runtime.Log.Debug': { args: ['string'], result: 'void' },
  'runtime.Window.Minimise': { args: [], result: 'void' },
  'runtime.Window.SetAlwaysOnTop': { args: ['bool'], result: 'void' },
  'runtime.Window.Show': { args: [], result: 'void' },
  'runtime.Window.StartDrag': { args: [], result: 'void' },
  'runtime.Window.ToggleMaximise': { args: [], result: 'void' },
  'sym.Sym.Decrypt': { args: ['string', 'string', 'string', 'int32', 'string', 'string', 'string', 'string', 'string'], result: 'string' },
  'sym.Sym.Encrypt': { args: ['string', 'string', 'string', 'int32', 'string', 'string', 'string', 'string', 'string'], result: 'string' },
  'trace.Trace.Profile': { args: [], result: 'void' },
  'trace.Trace.TraceEvent': { args: ['json'], result: 'void' },
  'update.Updater.Cancel': { args: [], result: 'void' },
  'update.Updater.CheckUpdate': { args: [], result: 'update.CheckUpdateResult' },
  'update.Updater.QueryProgress': { args: [], result: 'update.DownloadProgress' },
  'update.Updater.ReplaceAndRestart': { args: [], result: 'string' },
  'update.Updater.Update': { args: ['config.Update'], result: 'void' },
  'utils.Files.FileToBase64': { args: ['string'], result: 'string' },
  'utils.Files.IsFileExist': { args: ['string'], result: 'bool' },
  'utils.Files.OpenDirectoryDialog': { args: ['string', 'string'], result: 'string' },
  'utils.Files.OpenSelectFileBase64Dialog': { args: ['string'], result: 'string' },
  'utils.Files.OpenSelectFileDialog': { args: ['string'], result: 'string' },
  'utils.Files.SaveFileDialog': { args: ['string'], result: 'string' },
  'utils.Files.WriteBytes': { args: ['string', 'bytes'], result: 'void' },
  'utils.Files.WriteString': { args: ['string', 'string'], result: 'void' },
  'utils.Http.Get': { args: ['string'], result: 'string' },
}
