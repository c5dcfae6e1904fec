// The JSON ⇄ YAML page: a compact JSON document pasted into its source editor until the
// YAML is all in the target editor, beside a bare text area given the same text and
// PyYAML's dump of the same document (its C writer where Debian has it) in the same run.
import { spawnSync } from 'node:child_process'
import { createRequire } from 'node:module'
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { ROOT } from '../bridge/app.mjs'
import { MB, jsonOf } from './documents.mjs'

// The page's YAML, as its library writes it, to know when all of it is shown.
const { stringify } = createRequire(join(ROOT, 'ui/package.json'))('yaml')

/** PyYAML's dump of the JSON text in a file, in ms (parsing not counted). */
function pyyaml(text) {
  const dir = mkdtempSync(join(tmpdir(), 'yaml-bench-'))
  try {
    const file = join(dir, 'doc.json')
    writeFileSync(file, text)
    const script =
      'import sys, time, json, yaml\nvalue = json.load(open(sys.argv[1]))\nt0 = time.perf_counter()\n' +
      'yaml.dump(value, Dumper=getattr(yaml, "CSafeDumper", yaml.SafeDumper), sort_keys=False)\nprint(time.perf_counter() - t0)'
    const run = spawnSync('python3', ['-c', script, file], {
      encoding: 'utf8',
    })
    if (run.status !== 0) throw new Error(run.stderr)
    return Math.round(Number(run.stdout) * 1000)
  } finally {
    rmSync(dir, { recursive: true, force: true })
  }
}

export async function chromium(bench) {
  const { page, openPage, paste, holds, now, stalls, bareTextArea, report, rounds, sizes } = bench
  const source = await openPage('json-yaml', 'yaml-source')
  const target = '[data-testid=yaml-target] [data-testid=code-editor]'
  await page.waitForSelector(`${target}[data-ready=true]`)
  for (const mb of sizes.filter((s) => s >= 2)) {
    const text = jsonOf(mb * MB, 0)
    const yaml = stringify(JSON.parse(text), {
      indent: 2,
      lineWidth: 0,
      version: '1.2',
      compat: 'yaml-1.1',
    })
    const shown = []
    const bare = []
    const python = []
    for (let r = 0; r < rounds; r++) {
      bare.push(await bareTextArea(text))
      python.push(pyyaml(text))
      // An empty source first, so that every round converts the whole document again.
      await paste(source, ' ')
      await holds(target, 'return m.getValueLength() === 0', false)
      const { start } = await paste(source, text)
      const t1 = await holds(target, `return m.getValueLength() === ${yaml.length}`)
      await page.waitForTimeout(1000)
      shown.push({
        ms: Math.round(t1 - start),
        ...(await stalls(start, await now())),
      })
    }
    report(`JSON → YAML ${mb} MB, paste to shown`, shown, {
      name: 'bare text area',
      ms: bare,
    })
    console.log(`  PyYAML dump (reference of the conversion alone): ${python.join(', ')} ms`)
  }
}
