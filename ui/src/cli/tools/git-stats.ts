// quorvane git-stats [DIR] …: the git statistics page's table (or its CSV), counted by the
// back end's GitStatistics service through the page's own refresh flow.
import {
  RefreshFlow,
  commitCountText,
  initialForm,
  snapshot,
  toCsv,
  type StatisticsState,
  type TableRow,
} from '@/views/git-statistics/statistics'
import type { Author, CodeInfo, Commit, Options } from '@/bridge/gitStatistics'
import messages from '@/views/git-statistics/locales/en-US'
import { host } from '../host'
import { InputError } from '../args'
import type { Runner } from '../frame'

/** A CodeInfo of the command line's count: the number of commits instead of the list. */
type Totals = Omit<CodeInfo, 'commits'> & { commitCount: number | null }

const list = (value: unknown): string[] =>
  typeof value === 'string'
    ? value
        .split(',')
        .map((part) => part.trim())
        .filter(Boolean)
    : []

/** The table as text: a header, one row per author and its extensions indented below. */
export function tableText(rows: TableRow[]): string {
  const lines: string[][] = [
    [
      messages['git.statistics.author'],
      messages['git.statistics.add.line'],
      messages['git.statistics.delete.line'],
      messages['git.statistics.commit.count'],
    ],
  ]
  for (const row of rows) {
    lines.push([row.author, String(row.add), String(row.delete), commitCountText(row)])
    for (const child of row.children ?? [])
      lines.push([`  ${child.author}`, String(child.add), String(child.delete), commitCountText(child)])
  }
  const widths = lines[0].map((_, column) => Math.max(...lines.map((line) => line[column].length)))
  return lines
    .map((line) =>
      line
        .map((cell, column) => (column === 0 ? cell.padEnd(widths[0]) : cell.padStart(widths[column])))
        .join('  ')
        .trimEnd(),
    )
    .join('\n')
}

export const run: Runner = async ({ args, options, t }) => {
  const form: Options = initialForm()
  form.projectDir = args[0] ?? '.'
  if (typeof options.branch === 'string') form.branch = options.branch
  if (typeof options.since === 'string') form.since = options.since
  if (typeof options.until === 'string') form.until = options.until
  form.includeSuffix = list(options.include)
  form.ignoreSuffix = list(options.ignore)
  form.ignoreDirs = list(options['ignore-folder'])
  const wanted = (options.author as string[] | undefined) ?? []

  const state: StatisticsState = { form, branches: [], authors: [], rows: [], loading: false }
  const call = <T>(method: string, ...callArgs: unknown[]) =>
    Promise.resolve(host.call(`git_statistics.GitStatistics.${method}`, callArgs) as T)
  const flow = new RefreshFlow(state, {
    isFileExist: (path) => Promise.resolve(host.call('utils.Files.IsFileExist', [path]) as boolean),
    branchList: (dir) => call<string[]>('BranchList', '', dir),
    // Only the authors asked for, by name or e-mail, when some are named.
    authorList: (dir, since, branch) => {
      // The count's log pass does not depend on the authors: the back end starts it now,
      // and it runs while the authors are listed.
      host.call('git_statistics.GitStatistics.StartLineCount', [snapshot(state.form)])
      return call<Author[]>('AuthorList', dir, since, branch).then((authors) =>
        wanted.length ? authors.filter((a) => wanted.includes(a.name) || wanted.includes(a.email)) : authors,
      )
    },
    // The table and its CSV show how many commits an author has, never which: the back
    // end answers the count, which stands in for the list's length.
    lineCounter: (form) =>
      call<Totals[]>('LineTotals', form).then((totals) =>
        totals.map(({ commitCount, ...info }): CodeInfo => ({
          ...info,
          commits: commitCount === null ? null : new Array<Commit>(commitCount),
        })),
      ),
    cancel: () => Promise.resolve(),
  })
  const report = await flow.refresh(true, typeof options.branch !== 'string')
  if (report.errorKey) throw new InputError((messages as Record<string, string>)[report.errorKey] ?? report.errorKey)
  if (report.error) throw new InputError(report.error)
  // The page offers the remote branches only; a terminal user names another one.
  if (!state.form.branch) throw new InputError(t('cli.git-stats.noBranch'))
  return options.csv ? toCsv(state.rows) : tableText(state.rows)
}
