import { describe, expect, it } from 'vitest'
import { beautify, INITIAL_OPTIONS, type Dialect } from './sql'
import { statementCuts, statementGroups } from './statements'
import { eachLimited, formatGrouped } from './grouped'

/** Statements of a realistic script whose quoting and comments hide semicolons at line ends. */
const COMMON = [
  'create table t1 (id int primary key, name varchar(64) not null, note text); -- table one',
  "insert into t1 (id, name, note) values (1, 'a;\nb', 'x'), (2, 'it''s;\n done', null);",
  "/* a report;\n   of totals; */ select a.id as item_id, sum(b.price) as total from t1 a join t2 b on a.id = b.id where a.name like '%;%' group by a.id having count(*) > 1 order by total desc;",
  "-- a comment;\nupdate t1 set name = 'x' where id in (select id from t2 where note is not null);;",
  'select "odd;\nname", count(*) as n from t1 group by 1;\r\n',
  'delete from t1 where id < 10',
]

/** Quoting of one dialect hiding semicolons at line ends, and how many cuts the text has. */
const DIALECT_CASES: [Dialect, string, number][] = [
  ['mysql', "select 'a\\';\n', `b;\nc` from t;\n# hash;\nselect 2;", 2],
  [
    'postgresql',
    "create function f() returns int as $body$ begin return 1;\nend; $body$ language plpgsql;\nselect E'x\\';\n' as y;\n/* a /* nested;\n */ c;\n */ select 3;",
    3,
  ],
  ['bigquery', 'select \'\'\'many;\nlines\'\'\' as a, """more;\n""" as b;\nselect 2;', 2],
  ['plsql', "select q'[a;\nb]' from dual;\nselect 2 from dual;", 2],
  ['transactsql', 'select [odd;\nname] from t;\nselect 2;', 2],
  ['sqlite', "select 'a'';\n' as b;\nselect 2;", 2],
]

/** The text formatted group by group (as small groups as the cuts allow), joined. */
function grouped(text: string, dialect: Dialect, target = 1) {
  const options = { ...INITIAL_OPTIONS, dialect }
  return formatGrouped(text, statementGroups(text, dialect, target), 3, async (s) => beautify(s, options))
}

describe('formatting statement groups', () => {
  it.each(['mysql', 'postgresql', 'sql', 'transactsql', 'plsql', 'bigquery', 'snowflake', 'spark'] as Dialect[])(
    'gives exactly the whole text formatted, for a multi-statement script in %s',
    async (dialect) => {
      const text = Array(3).fill(COMMON.join('\n')).join(';\n')
      expect(statementCuts(text, dialect).length).toBeGreaterThan(10)
      for (const target of [1, 200, 1e9]) expect(await grouped(text, dialect, target)).toBe(beautify(text, { ...INITIAL_OPTIONS, dialect }))
    },
  )

  it.each(DIALECT_CASES)('does not cut inside %s quoting or comments', async (dialect, text, cuts) => {
    expect(statementCuts(text, dialect)).toHaveLength(cuts)
    expect(await grouped(text, dialect)).toBe(beautify(text, { ...INITIAL_OPTIONS, dialect }))
  })

  it('groups cover the text in order, each at least the target long', () => {
    const text = COMMON.join('\n')
    const groups = statementGroups(text, 'mysql', 150)
    expect(groups.map(([s, e]) => text.slice(s, e)).join('')).toBe(text)
    expect(groups.slice(0, -1).every(([s, e]) => e - s >= 150)).toBe(true)
    expect(statementGroups('', 'mysql', 10)).toEqual([[0, 0]])
  })

  it.each([
    // A statement that does not parse, after good ones: the same message and position.
    ['select 1;\nselect 2;\nselect (3;\nselect 4;\n'],
    // A text that cannot be read into tokens after one that does not parse: the formatter
    // reads the whole text first, so the unreadable one is reported.
    ["select (1;\nselect 2;\nselect 'open"],
  ])('fails as formatting the whole does: %j', async (text) => {
    const whole = (() => {
      try {
        beautify(text, INITIAL_OPTIONS)
      } catch (e) {
        return (e as Error).message
      }
    })()
    expect(whole).toBeTruthy()
    await expect(grouped(text, 'mysql')).rejects.toThrow(whole)
  })

  it('passes a failure that is not the formatter on as it is', async () => {
    const stopped = new Error('worker stopped')
    const run = formatGrouped(
      'select 1;\nselect 2;',
      [
        [0, 9],
        [9, 19],
      ],
      2,
      async (s) => {
        if (s.includes('2')) throw stopped
        return s
      },
      (e) => e !== stopped,
    )
    await expect(run).rejects.toBe(stopped)
  })

  it('runs at most the given number at once, results in order', async () => {
    let running = 0
    let most = 0
    const results = await eachLimited([5, 1, 3, 2, 4], 2, async (n) => {
      most = Math.max(most, ++running)
      await new Promise((r) => setTimeout(r, n))
      running--
      if (n === 3) throw new Error('three')
      return n * 10
    })
    expect(most).toBe(2)
    expect(results.map((r) => (r.ok ? r.value : 'failed'))).toEqual([50, 10, 'failed', 20, 40])
  })
})
