// Documents for the text diff and SQL benchmarks, made the same way each run: the kinds
// developers paste (a minified API response on one line, a log of many lines, an SQL
// dump), each in an earlier and a changed version.

/** A minified JSON response of about `bytes` characters on one line; `changed` edits a few values. */
export function minifiedJson(bytes, changed) {
  const items = []
  for (let i = 0, size = 0; size < bytes; i++, size += 118) {
    const edited = changed && i % 997 === 13
    items.push({ id: i, name: `item ${i}`, price: edited ? i * 2.5 : i * 1.25, tags: ['a', 'b', `t${i % 7}`], nested: { ok: i % 2 === 0, note: null } })
  }
  return JSON.stringify({ items })
}

/** A log of about `bytes` characters, one event a line; `changed` alters about one line in a thousand and drops a few. */
export function logText(bytes, changed) {
  const lines = []
  for (let i = 0, size = 0; size < bytes; i++) {
    if (changed && i % 4001 === 7) continue
    const level = changed && i % 1009 === 3 ? 'WARN' : ['INFO', 'DEBUG', 'INFO', 'TRACE'][i % 4]
    const line = `2026-12-19T10:${String(Math.floor(i / 60) % 60).padStart(2, '0')}:${String(i % 60).padStart(2, '0')}.${String(i % 1000).padStart(3, '0')}Z ${level} [worker-${i % 8}] request ${i} served in ${(i * 7) % 503} ms path=/api/v1/items/${i}`
    lines.push(line)
    size += line.length + 1
  }
  return lines.join('\n')
}

/** The two sides of a diff case: kind "line" (one minified line) or "lines" (a log). */
export function diffSides(kind, bytes) {
  return kind === 'line' ? [minifiedJson(bytes, false), minifiedJson(bytes, true)] : [logText(bytes, false), logText(bytes, true)]
}

/**
 * An SQL dump of about `bytes` characters: table definitions, multi-row inserts with
 * quoted strings (with escaped quotes, semicolons and comment markers inside), comments,
 * and queries with aliases and joins.
 */
export function sqlDump(bytes) {
  const parts = []
  let size = 0
  for (let i = 0; size < bytes; i++) {
    let s
    switch (i % 5) {
      case 0:
        s = `create table t${i} (id int primary key, name varchar(64) not null, price decimal(10,2), note text); -- table ${i}\n`
        break
      case 1: {
        const rows = []
        for (let r = 0; r < 20; r++) rows.push(`(${r}, 'name ''${r}''; -- not a comment', ${r * 1.5}, "x/*y*/z")`)
        s = `insert into t${i - 1} (id, name, price, note) values ${rows.join(', ')};\n`
        break
      }
      case 2:
        s = `/* report ${i}; totals */ select a.id as item_id, a.name as item_name, sum(b.price) as total from t${i} a join t${i + 1} b on a.id = b.id where a.name like '%;%' and b.price > 10 group by a.id, a.name having count(*) > 1 order by total desc limit 100;\n`
        break
      case 3:
        s = `update t${i} set name = 'it''s; done', price = price * 1.1 where id in (select id from t${i + 2} where note is not null);\n`
        break
      default:
        s = `delete from t${i} where id < ${i} and name <> 'a;b';\n`
    }
    parts.push(s)
    size += s.length
  }
  return parts.join('')
}
