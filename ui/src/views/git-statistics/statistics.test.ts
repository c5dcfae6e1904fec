import { describe, expect, it } from 'vitest'
import type { Author, CodeInfo, Commit, Options } from '@/bridge/gitStatistics'
import {
  RefreshFlow,
  buildRows,
  commitCountText,
  detailRows,
  fileRows,
  initialForm,
  toCsv,
  toTsv,
  type StatisticsBackend,
  type StatisticsState,
} from './statistics'

const author = (name: string): Author => ({ name, nameAlias: [], email: `${name}@x.org` })
const commit = (hash: string, date: string, message: string, files: [number, number, string][]): Commit => ({
  hash,
  date,
  message,
  fileStats: files.map(([added, removed, path]) => ({ added, removed, path, lang: path.split('.').pop() ?? '' })),
})

describe('form and table', () => {
  it('starts with the last year up to today', () => {
    const form = initialForm(new Date(2024, 1, 29))
    expect([form.since, form.until]).toEqual(['2023-02-28', '2024-02-29'])
    expect(form.authors).toEqual([])
  })

  it('builds author rows with extension rows only when there are lines', () => {
    const infos: CodeInfo[] = [
      {
        author: author('Ann'),
        added: 10,
        removed: 2,
        langCounter: [
          { lang: 'ts', count: 8, remove: 2 },
          { lang: 'md', count: 2, remove: 0 },
        ],
        commits: [commit('h1', '2024-01-01 10:00:00', 'a', [[10, 2, 'x.ts']])],
      },
      { author: author('Bob'), added: 0, removed: 0, langCounter: [], commits: [commit('h2', '2024-01-01 10:00:00', 'b', [])] },
      { author: author('Cid'), added: 0, removed: 0, langCounter: null, commits: null },
    ]
    const rows = buildRows(infos)
    expect(rows.map((r) => [r.key, r.add, r.delete, commitCountText(r)])).toEqual([
      ['Ann', 10, 2, '1'],
      ['Bob', 0, 0, '1'],
      ['Cid', 0, 0, ''],
    ])
    expect(rows[0].children?.map((c) => [c.key, c.author, c.add, c.delete])).toEqual([
      ['Annts', 'ts', 8, 2],
      ['Annmd', 'md', 2, 0],
    ])
    expect(rows[1].children).toBeUndefined()
    expect(rows[2].children).toBeUndefined()
  })

  it('exports one CSV line per author, quoting what would break the columns, and copies tab-separated text', () => {
    const rows = buildRows([
      { author: author('Smith, John'), added: 5, removed: 1, langCounter: [{ lang: 'c', count: 5, remove: 1 }], commits: [] },
      { author: author('say "hi"\nthere'), added: 0, removed: 0, langCounter: null, commits: null },
      { author: author('plain'), added: 1, removed: 0, langCounter: [], commits: [commit('h', 'd', 'm', [])] },
    ])
    expect(toCsv(rows)).toBe('"Smith, John",5,1,0\n"say ""hi""\nthere",0,0,0\nplain,1,0,1')
    expect(toCsv([])).toBe('')
    // The copy for a spreadsheet: titles first, one cell per tab, no cell spilling over.
    expect(toTsv(rows, ['Author', 'Add', 'Delete', 'Commits'])).toBe(
      'Author\tAdd\tDelete\tCommits\nSmith, John\t5\t1\t0\nsay "hi" there\t0\t0\t\nplain\t1\t0\t1',
    )
  })
})

describe('detail dialog', () => {
  const commits = [
    commit('h1', '2024-03-01 09:00:00', 'fix', [[1, 1, 'a.ts']]),
    commit('h2', '2024-03-05 09:00:00', 'feature', [[7, 0, 'b.ts']]),
    commit('h3', '2024-02-01 09:00:00', 'fix', [
      [2, 0, 'c.ts'],
      [0, 3, 'd.ts'],
    ]),
    commit('h4', '2024-01-01 09:00:00', 'empty', []),
  ]

  it('lists commits newest first or by added lines, numbered after sorting', () => {
    const byDate = detailRows(commits, false, 'date')
    expect(byDate.map((r) => [r.number, r.key, r.added, r.removed, r.expandable])).toEqual([
      [1, 'h2', 7, 0, true],
      [2, 'h1', 1, 1, true],
      [3, 'h3', 2, 3, true],
      [4, 'h4', 0, 0, false],
    ])
    expect(detailRows(commits, false, 'add').map((r) => [r.number, r.key])).toEqual([
      [1, 'h2'],
      [2, 'h3'],
      [3, 'h1'],
      [4, 'h4'],
    ])
  })

  it('merges commits of the same subject, the first-listed commit first', () => {
    const merged = detailRows(commits, true, 'date')
    expect(merged.map((r) => [r.number, r.message, r.date, r.added, r.removed, r.expandable])).toEqual([
      [1, 'feature', '2024-03-05 09:00:00', 7, 0, true],
      [2, 'fix', '2024-03-01 09:00:00', 3, 4, true],
      [3, 'empty', '2024-01-01 09:00:00', 0, 0, false],
    ])
    expect(fileRows(merged[1]).map((f) => [f.message, f.added, f.removed])).toEqual([
      ['a.ts', 1, 1],
      ['c.ts', 2, 0],
      ['d.ts', 0, 3],
    ])
  })
})

// A back end whose calls complete when the test says so.
function fakeBackend() {
  const pending: { method: string; args: unknown[]; resolve: (v: unknown) => void }[] = []
  const calls: string[] = []
  const make =
    (method: string) =>
    (...args: unknown[]) =>
      new Promise((resolve) => {
        calls.push(method)
        pending.push({ method, args, resolve })
      })
  const backend = {
    isFileExist: make('isFileExist'),
    branchList: make('branchList'),
    authorList: make('authorList'),
    lineCounter: make('lineCounter'),
    cancel: async () => {
      calls.push('cancel')
    },
  } as unknown as StatisticsBackend
  // Answers the oldest open call, which must be `method`.
  const answer = async (method: string, value: unknown) => {
    await new Promise((r) => setTimeout(r, 0))
    const call = pending.shift()
    expect(call?.method).toBe(method)
    call?.resolve(value)
    await new Promise((r) => setTimeout(r, 0))
    return call?.args
  }
  return { backend, calls, answer }
}

function newState(dir = '/repo'): StatisticsState {
  const form: Options = { ...initialForm(new Date(2024, 0, 1)), projectDir: dir }
  return { form, branches: [], authors: [], rows: [], loading: false }
}

const info = (name: string, added: number): CodeInfo => ({ author: author(name), added, removed: 0, langCounter: [], commits: [] })

describe('refresh', () => {
  it('loads branches, then all authors of the first branch, then counts', async () => {
    const state = newState()
    const { backend, answer } = fakeBackend()
    const flow = new RefreshFlow(state, backend)
    const done = flow.refresh(true, true)
    expect(state.loading).toBe(true)
    await answer('isFileExist', true)
    await answer('branchList', ['dev', 'origin/main'])
    expect(state.form.branch).toBe('dev')
    expect(await answer('authorList', [author('Ann'), author('Bob')])).toEqual(['/repo', '2023-01-01', 'dev'])
    const [sent] = (await answer('lineCounter', [info('Bob', 3), info('Ann', 1)])) as [Options]
    expect(sent.authors.map((a) => a.name)).toEqual(['Ann', 'Bob'])
    expect(await done).toEqual({})
    expect(state.rows.map((r) => r.author)).toEqual(['Bob', 'Ann'])
    expect(state.loading).toBe(false)
  })

  it('ignores refreshes while loading and does nothing without a folder', async () => {
    const state = newState()
    const { backend, calls, answer } = fakeBackend()
    const flow = new RefreshFlow(state, backend)
    const first = flow.refresh(true, false)
    await flow.refresh(true, true) // ignored: loading
    await answer('isFileExist', true)
    await answer('authorList', [])
    expect(await first).toEqual({})
    expect(calls).toEqual(['isFileExist', 'authorList'])
    expect(state.rows).toEqual([]) // no authors: no count

    const empty = newState('')
    await new RefreshFlow(empty, backend).refresh(true, true)
    expect(calls.length).toBe(2)
  })

  it('reports a missing folder and clears loading', async () => {
    const state = newState('/missing')
    const { backend, answer } = fakeBackend()
    const done = new RefreshFlow(state, backend).refresh(true, true)
    await answer('isFileExist', false)
    expect(await done).toEqual({ errorKey: 'git.statistics.project.not.exist' })
    expect(state.loading).toBe(false)
  })

  it('drops the result of a cancelled count and shows the newer one', async () => {
    const state = newState()
    state.form.branch = 'main'
    state.form.authors = [author('Ann')]
    const { backend, calls, answer } = fakeBackend()
    const flow = new RefreshFlow(state, backend)
    const old = flow.refresh(false, false)
    await answer('isFileExist', true)
    await flow.cancel()
    expect(state.loading).toBe(false)
    const newer = flow.refresh(false, false) // a field changed right after cancelling
    await answer('lineCounter', [info('Old', 99)]) // the old count's late result
    expect(state.rows).toEqual([])
    expect(state.loading).toBe(true) // still owned by the newer refresh
    await answer('isFileExist', true)
    await answer('lineCounter', [info('New', 1)])
    await Promise.all([old, newer])
    expect(state.rows.map((r) => r.author)).toEqual(['New'])
    expect(state.loading).toBe(false)
    expect(calls).toContain('cancel')
  })

  it('reports a failed call and clears loading', async () => {
    const state = newState()
    const backend = {
      isFileExist: async () => true,
      branchList: async () => {
        throw new Error('bridge down')
      },
    } as unknown as StatisticsBackend
    expect(await new RefreshFlow(state, backend).refresh(true, true)).toEqual({ error: 'bridge down' })
    expect(state.loading).toBe(false)
  })
})
