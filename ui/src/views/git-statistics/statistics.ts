// Rules of the git statistics page: the form's start values, the table built from the
// counts, the detail dialog's rows, the CSV export and the refresh flow with its
// "latest refresh wins" bookkeeping. The view only wires these to the kit.
import dayjs from 'dayjs'
import type { Author, CodeInfo, Commit, FileStat, Options } from '@/bridge/gitStatistics'

export const DATE_FORMAT = 'YYYY-MM-DD'
export const CSV_FILE_NAME = 'git-statistics.csv'

/** The form as the page starts: no folder, the last year up to today. */
export function initialForm(today: Date = new Date()): Options {
  const day = dayjs(today)
  return {
    authors: [],
    projectDir: '',
    branch: '',
    since: day.subtract(1, 'year').format(DATE_FORMAT),
    until: day.format(DATE_FORMAT),
    includeSuffix: [],
    ignoreSuffix: [],
    ignoreDirs: [],
  }
}

export interface TableRow {
  key: string
  author: string
  add: number
  delete: number
  commits: Commit[] | null
  children?: TableRow[]
}

/** One row per author in the order given; extension rows only under authors with lines. */
export function buildRows(infos: CodeInfo[]): TableRow[] {
  return infos.map((info) => {
    const row: TableRow = {
      key: info.author.name,
      author: info.author.name,
      add: info.added,
      delete: info.removed,
      commits: info.commits,
    }
    if (info.added + info.removed > 0) {
      row.children = (info.langCounter ?? []).map((lang) => ({
        key: info.author.name + lang.lang,
        author: lang.lang,
        add: lang.count,
        delete: lang.remove,
        commits: null,
      }))
    }
    return row
  })
}

/** The commit count column: blank when the author has no commit list at all. */
export function commitCountText(row: TableRow): string {
  return row.commits === null ? '' : String(row.commits.length)
}

/** A CSV field, quoted when it holds a comma, a double quote or a line break. */
export function csvField(value: string | number): string {
  const text = String(value)
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text
}

/** One line per author row (no header, no extension rows, no final line feed). */
export function toCsv(rows: TableRow[]): string {
  return rows.map((row) => [row.author, row.add, row.delete, row.commits?.length ?? 0].map(csvField).join(',')).join('\n')
}

/** A cell of tab-separated text: tabs and line breaks inside it become spaces. */
function tsvField(value: string | number): string {
  return String(value).replace(/[\t\r\n]+/g, ' ')
}

/**
 * The table as tab-separated text, for a spreadsheet: a line of the column titles, then
 * one line per author row as the table shows it (the commit count blank when there is
 * no commit list).
 */
export function toTsv(rows: TableRow[], titles: readonly string[]): string {
  const lines = [titles, ...rows.map((row) => [row.author, row.add, row.delete, commitCountText(row)])]
  return lines.map((cells) => cells.map(tsvField).join('\t')).join('\n')
}

export type DetailSort = 'date' | 'add'

export interface DetailRow {
  key: string
  number: number
  date: string
  message: string
  added: number
  removed: number
  files: FileStat[]
  /** Whether the row can unfold into its files. */
  expandable: boolean
}

export interface FileRow {
  key: string
  message: string
  added: number
  removed: number
}

const sum = (files: FileStat[], pick: (f: FileStat) => number) => files.reduce((total, f) => total + pick(f), 0)

/** A commit date ("YYYY-MM-DD HH:mm:ss") read as local time, in milliseconds. */
export function dateValue(date: string): number {
  const value = dayjs(date.replace(' ', 'T')).valueOf()
  return Number.isNaN(value) ? 0 : value
}

/** The detail dialog's rows: merged by subject or one per commit, sorted, then numbered. */
export function detailRows(commits: Commit[], merge: boolean, sort: DetailSort): DetailRow[] {
  let rows: Omit<DetailRow, 'number'>[]
  if (merge) {
    const groups = new Map<string, { date: string; hash: string; files: FileStat[] }>()
    for (const commit of commits) {
      const group = groups.get(commit.message)
      if (group) group.files.push(...commit.fileStats)
      else groups.set(commit.message, { date: commit.date, hash: commit.hash, files: [...commit.fileStats] })
    }
    rows = [...groups].map(([message, g]) => {
      const added = sum(g.files, (f) => f.added)
      const removed = sum(g.files, (f) => f.removed)
      return { key: g.hash, date: g.date, message, added, removed, files: g.files, expandable: added + removed > 0 }
    })
  } else {
    rows = commits.map((c) => ({
      key: c.hash,
      date: c.date,
      message: c.message,
      added: sum(c.fileStats, (f) => f.added),
      removed: sum(c.fileStats, (f) => f.removed),
      files: c.fileStats,
      expandable: c.fileStats.length > 0,
    }))
  }
  const sorted =
    sort === 'date' ? [...rows].sort((a, b) => dateValue(b.date) - dateValue(a.date)) : [...rows].sort((a, b) => b.added - a.added)
  return sorted.map((row, i) => ({ ...row, number: i + 1 }))
}

/** The rows a detail row unfolds into: one per file. */
export function fileRows(row: DetailRow): FileRow[] {
  return row.files.map((f, i) => ({ key: `${row.key}-${i}`, message: f.path, added: f.added, removed: f.removed }))
}

/** What the page needs of the back end. */
export interface StatisticsBackend {
  isFileExist(path: string): Promise<boolean>
  branchList(projectDir: string): Promise<string[]>
  authorList(projectDir: string, since: string, branch: string): Promise<Author[]>
  lineCounter(form: Options): Promise<CodeInfo[]>
  cancel(): Promise<void>
}

/** What a refresh changes on the page. */
export interface StatisticsState {
  form: Options
  branches: string[]
  authors: Author[]
  rows: TableRow[]
  loading: boolean
}

export interface RefreshReport {
  /** A message key to show as an error (the folder does not exist). */
  errorKey?: string
  /** The message of a failed call. */
  error?: string
}

/**
 * Runs refreshes one at a time: a refresh asked for while one runs is ignored, and a
 * result that arrives after a cancel or after a newer refresh started is dropped.
 */
export class RefreshFlow {
  private generation = 0

  constructor(
    private readonly state: StatisticsState,
    private readonly backend: StatisticsBackend,
  ) {}

  async refresh(reloadAuthors: boolean, reloadBranches: boolean): Promise<RefreshReport> {
    const { state, backend } = this
    if (!state.form.projectDir || state.loading) return {}
    const id = ++this.generation
    const current = () => id === this.generation
    // The flag is raised before the existence check so that nothing slips in meanwhile.
    state.loading = true
    try {
      const dir = state.form.projectDir
      if (!(await backend.isFileExist(dir))) return { errorKey: 'git.statistics.project.not.exist' }
      if (!current()) return {}
      if (reloadBranches) {
        const branches = await backend.branchList(dir)
        if (!current()) return {}
        state.branches = branches
        if (branches.length > 0) state.form.branch = branches[0]
      }
      if (reloadAuthors) {
        const authors = await backend.authorList(dir, state.form.since, state.form.branch)
        if (!current()) return {}
        state.authors = authors
        state.form.authors = [...authors]
      }
      if (state.form.authors.length === 0 || !state.form.branch) {
        state.rows = []
        return {}
      }
      const result = await backend.lineCounter(snapshot(state.form))
      if (current()) state.rows = buildRows(result)
      return {}
    } catch (e) {
      return current() ? { error: e instanceof Error ? e.message : String(e) } : {}
    } finally {
      if (current()) state.loading = false
    }
  }

  /** Stops the count in progress; its result, when it comes, is dropped. */
  async cancel(): Promise<void> {
    this.generation++
    this.state.loading = false
    await this.backend.cancel()
  }
}

/** A plain copy of the form, as it is sent to the back end. */
export function snapshot(form: Options): Options {
  return {
    projectDir: form.projectDir,
    branch: form.branch,
    since: form.since ?? '',
    until: form.until ?? '',
    ignoreDirs: [...form.ignoreDirs],
    ignoreSuffix: [...form.ignoreSuffix],
    includeSuffix: [...form.includeSuffix],
    authors: form.authors.map((a) => ({ name: a.name, nameAlias: [...(a.nameAlias ?? [])], email: a.email })),
  }
}
