// The SQL editor's dialects, apart from the formatter (the command line's table lists them).

/** The dialects offered, in this order; "tsql" is another name for "transactsql". */
export const DIALECTS = [
  'bigquery',
  'db2',
  'hive',
  'mariadb',
  'mysql',
  'n1ql',
  'plsql',
  'postgresql',
  'redshift',
  'spark',
  'sqlite',
  'sql',
  'trino',
  'transactsql',
  'tsql',
  'singlestoredb',
  'snowflake',
] as const
export type Dialect = (typeof DIALECTS)[number]
