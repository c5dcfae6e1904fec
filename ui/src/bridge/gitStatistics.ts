// git_statistics/GitStatistics: branch and author lists of a repository and the line
// count per author, run by the back end with git.
import { bound } from './bound'

export interface Author {
  name: string
  nameAlias: string[]
  email: string
}

export interface Options {
  projectDir: string
  branch: string
  since: string
  until: string
  ignoreDirs: string[]
  ignoreSuffix: string[]
  includeSuffix: string[]
  authors: Author[]
}

export interface FileStat {
  added: number
  removed: number
  path: string
  lang: string
}

export interface Commit {
  hash: string
  message: string
  date: string
  fileStats: FileStat[]
}

export interface LangCounter {
  lang: string
  count: number
  remove: number
}

export interface CodeInfo {
  author: Author
  added: number
  removed: number
  langCounter: LangCounter[] | null
  commits: Commit[] | null
}

export const GitStatistics = {
  BranchList: (keyword: string, projectDir: string) => bound('git_statistics.GitStatistics.BranchList', keyword, projectDir),
  AuthorList: (projectDir: string, since: string, branch: string) =>
    bound('git_statistics.GitStatistics.AuthorList', projectDir, since, branch),
  LineCounter: (options: Options) => bound('git_statistics.GitStatistics.LineCounter', options),
  CancelListCounter: () => bound('git_statistics.GitStatistics.CancelListCounter'),
}
