// The SQL editor's rules: dialects, the sample, formatting through sql-formatter and a
// compression that keeps the statement's meaning.
import { format, type SqlLanguage } from 'sql-formatter'
import type { Dialect } from './dialects'
import { BACKSLASH_ESCAPES, DOLLAR_QUOTES, statementGroups } from './statements'

export { DIALECTS, type Dialect } from './dialects'

export const SAMPLE =
  "select column1, column2, avg(column3) as avg_column, count(*) as total_count from table1 join table2 on table1.id = table2.id where column4 = 'value' and column5 > 100 group by column1 having count(*) > 10 order by column2 desc limit 10;"

export interface SqlOptions {
  dialect: Dialect
  upperCase: boolean
  alignAlias: boolean
}

export const INITIAL_OPTIONS: SqlOptions = { dialect: 'mysql', upperCase: true, alignAlias: true }

/** Beautify: the formatter's layout with the page's options; throws with the formatter's text on failure. */
export function beautify(text: string, options: SqlOptions): string {
  return format(text, {
    language: options.dialect as SqlLanguage,
    keywordCase: options.upperCase ? 'upper' : 'lower',
    tabulateAlias: options.alignAlias,
  })
}

/** A piece of the page's work on a text, runnable on the page or in a worker alike. */
export type SqlJob =
  | { kind: 'format'; text: string; options: SqlOptions }
  | { kind: 'compress'; text: string; dialect: string }
  | { kind: 'groups'; text: string; dialect: string; target: number }

/**
 * The job's answer: the new text, or for "groups" the statement groups' offsets (start,
 * end, start, end, …); throws with the formatter's text when the SQL cannot be formatted.
 */
export function runSqlJob(job: SqlJob): string | number[] {
  switch (job.kind) {
    case 'format':
      return beautify(job.text, job.options)
    case 'compress':
      return compress(job.text, job.dialect)
    default:
      return statementGroups(job.text, job.dialect, job.target).flat()
  }
}

/**
 * Compression: every run of white space becomes one space, except where that would
 * change the statement: quoted strings and quoted identifiers ('…', "…", `…`, […],
 * dollar-quoted bodies) are copied as they are, and a line comment keeps the line break
 * that ends it (otherwise the next lines would join the comment). Leading and trailing
 * white space also becomes one space; nothing is trimmed.
 */
export function compress(text: string, dialect: string): string {
  const backslash = BACKSLASH_ESCAPES.has(dialect)
  const dollar = DOLLAR_QUOTES.has(dialect)
  const out: string[] = []
  const n = text.length
  let i = 0
  let verbatimFrom = 0
  const isSpace = (c: string) => /\s/u.test(c)
  // Copies text[verbatimFrom, i) unchanged.
  const flush = () => {
    if (i > verbatimFrom) out.push(text.slice(verbatimFrom, i))
  }
  while (i < n) {
    const c = text[i]
    if (isSpace(c)) {
      flush()
      let j = i
      while (j < n && isSpace(text[j])) j++
      out.push(' ')
      i = verbatimFrom = j
      continue
    }
    if (c === "'" || c === '"' || c === '`' || c === '[') {
      const close = c === '[' ? ']' : c
      let j = i + 1
      while (j < n) {
        if (backslash && text[j] === '\\' && c !== '[') j += 2
        else if (text[j] === close) {
          // A doubled closing quote is an escaped one.
          if (text[j + 1] === close && close !== ']') j += 2
          else break
        } else j++
      }
      i = Math.min(n, j + 1)
      continue
    }
    if (dollar && c === '$') {
      const tag = /^\$[A-Za-z_]*\$/.exec(text.slice(i, i + 64))
      if (tag) {
        const end = text.indexOf(tag[0], i + tag[0].length)
        i = end < 0 ? n : end + tag[0].length
        continue
      }
    }
    if ((c === '-' && text[i + 1] === '-') || (c === '#' && backslash)) {
      let j = text.indexOf('\n', i)
      if (j < 0) j = n
      // The comment itself, without a carriage return before its line break.
      const end = text[j - 1] === '\r' ? j - 1 : j
      out.push(text.slice(verbatimFrom, end))
      if (j < n) {
        out.push('\n')
        j++
        while (j < n && isSpace(text[j])) j++
      }
      i = verbatimFrom = j
      continue
    }
    if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2)
      i = end < 0 ? n : end + 2
      continue
    }
    i++
  }
  flush()
  return out.join('')
}
