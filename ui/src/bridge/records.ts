// The page-side shapes of the records that cross the bridge, under the names the back
// end gives them in the contract (contract.ts).
import type { Conf, UpdateSource } from './config'
import type { Author, CodeInfo, Options } from './gitStatistics'
import type { HashOptions, HashProgress, HashResult } from './hash'
import type { Verification } from './jwt'
import type { Environment } from './runtime'
import type { CheckUpdateResult, DownloadProgress } from './update'

export interface Records {
  'config.Conf': Conf
  'config.Update': UpdateSource
  'git_statistics.Author': Author
  'git_statistics.CodeInfo': CodeInfo
  'git_statistics.Options': Options
  'hash.HashOptions': HashOptions
  'hash.HashResult': HashResult
  'hash.Progress': HashProgress
  'jwt.Verification': Verification
  'shell.Environment': Environment
  'update.CheckUpdateResult': CheckUpdateResult
  'update.DownloadProgress': DownloadProgress
}
