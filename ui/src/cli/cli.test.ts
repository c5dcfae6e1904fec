// @vitest-environment node
// The command line through the real executable: every tool on the inputs of its page's
// unit tests gives the page logic's result; files and standard input; failures with their
// exit status and nothing on standard output; help for every tool; completions; and no
// file written under HOME.
import { spawn, spawnSync } from 'node:child_process'
import { createServer } from 'node:http'
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { afterAll, describe, expect, it } from 'vitest'
import { COMMANDS } from './commands'
import { compress, escape, reindent, removeEscape } from '@/views/json-editor/json'
import { COMPRESS_CASES, ESCAPE_CASES, NOT_JSON, REINDENT_CASES, REMOVE_ESCAPE_CASES } from '@/views/json-editor/json.cases'
import { decodeText, encodeText } from '@/views/base64Text/base64Text'
import { NOT_BASE64, TEXT_CASES } from '@/views/base64Text/base64Text.cases'
import { INITIAL_OPTIONS, SAMPLE as SQL_SAMPLE, beautify, compress as compressSql } from '@/views/sql-editor/sql'
import { SAMPLE as XML_SAMPLE, compress as compressXml, format as formatXml } from '@/views/xml-format/xml'
import { nextRuns } from '@/views/cron-executor/cron'
import { INITIAL_SOURCE, INITIAL_VALUE, RADICES, convertRows } from '@/views/base-convert/baseConvert'
import { DEFAULT_OFFSET, readInput, readings } from '@/views/timestamp-convert/timestamp'
import { convert as convertUrl } from '@/views/url-coder/urlCoder'
import { INITIAL_PATTERN, INITIAL_TEMPLATE, SAMPLE as REGEX_SAMPLE, findMatches, outputText } from '@/views/regex/regex'
import { displaySource, fileInfoOf, rewrite } from '@/views/base64Image/base64Image'
import { bytesToBase64 } from '@/views/base64Text/base64Text'
import { buildRows as currencyRows, parseRates } from '@/views/currency/currency'
import { INITIAL_TEXT, LIMITS } from '@/views/qrcode/qrcode'
import { unifiedDiff } from './tools/diff'
import { tableText } from './tools/git-stats'

const EXE = process.env.QUORVANE_EXE ?? path.resolve(__dirname, '../../..', process.env.BUILD_DIR ?? 'build', 'quorvane')
const home = mkdtempSync(path.join(tmpdir(), 'quorvane-cli-home-'))
const work = mkdtempSync(path.join(tmpdir(), 'quorvane-cli-files-'))
afterAll(() => {
  rmSync(home, { recursive: true, force: true })
  rmSync(work, { recursive: true, force: true })
})

interface Run {
  status: number | null
  stdout: Buffer
  stderr: string
}

function environment(env: Record<string, string>) {
  return {
    PATH: process.env.PATH ?? '/usr/bin:/bin',
    HOME: home,
    LANGUAGE: '',
    LANG: 'C.UTF-8',
    ...(process.env.TZ ? { TZ: process.env.TZ } : {}),
    ...env,
  }
}

function quorvane(args: string[], input: string | Buffer = '', env: Record<string, string> = {}): Run {
  const result = spawnSync(EXE, args, { input, env: environment(env) })
  if (result.error) throw result.error
  return { status: result.status, stdout: result.stdout, stderr: result.stderr.toString() }
}

let files = 0
function file(content: string | Buffer): string {
  const name = path.join(work, `input-${files++}`)
  writeFileSync(name, content)
  return name
}

/** A text result: the page's text and a line end. */
const text = (value: string) => Buffer.from(`${value}\n`)

/** Runs the command on the input through standard input, "-" and a file alike. */
function expectEverywhere(args: string[], input: string, want: Buffer) {
  for (const run of [quorvane(args, input), quorvane([...args, '-'], input), quorvane([...args, file(input)])]) {
    expect({ status: run.status, stderr: run.stderr }).toEqual({ status: 0, stderr: '' })
    expect(run.stdout.equals(want), `${args.join(' ')} ${JSON.stringify(input)}: ${JSON.stringify(run.stdout.toString())}`).toBe(true)
  }
}

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')

function expectFailure(run: Run, status: number, stderr: RegExp) {
  expect(run.status).toBe(status)
  expect(run.stdout.length).toBe(0)
  expect(run.stderr).toMatch(stderr)
}

describe('json', () => {
  it.each([
    ...COMPRESS_CASES.map(([input]) => ['compress', input, compress(input)!]),
    ...ESCAPE_CASES.map(([input]) => ['escape', input, escape(input)]),
    ...REMOVE_ESCAPE_CASES.map(([input]) => ['unescape', input, removeEscape(input)]),
    ...REINDENT_CASES.map(([input]) => ['format', input, reindent(input, '  ', '\n')]),
    ['format', '{"a":[1,{}]}\r\n', reindent('{"a":[1,{}]}\r\n', '  ', '\r\n')],
  ])('%s %j', (action, input, want) => {
    expectEverywhere(['json', action], input, text(want))
  })

  it.each(NOT_JSON)('compress %j fails as not JSON', (input) => {
    expectFailure(quorvane(['json', 'compress'], input), 1, /^json: not valid JSON/)
  })
})

describe('base64', () => {
  it.each(TEXT_CASES)('%j encodes and decodes', (plain, base64) => {
    expectEverywhere(['base64', 'encode'], plain, text(encodeText(plain)))
    expectEverywhere(['base64', 'decode'], base64, Buffer.from(decodeText(base64, true)))
  })

  it('encodes and decodes bytes that are no UTF-8 as they are', () => {
    const bytes = Buffer.from([0xff, 0x00, 0xfe, 0x80, 0x0a])
    const encoded = quorvane(['base64', 'encode', file(bytes)])
    expect(encoded.stdout.toString()).toBe(`${bytes.toString('base64')}\n`)
    expect(quorvane(['base64', 'decode'], encoded.stdout).stdout.equals(bytes)).toBe(true)
  })

  it.each(NOT_BASE64)('decode %j fails', (input) => {
    expectFailure(quorvane(['base64', 'decode'], input), 1, /^base64: not valid base64/)
  })
})

describe('sql', () => {
  it.each([
    [[], beautify(SQL_SAMPLE, { ...INITIAL_OPTIONS, alignAlias: false })],
    [
      ['--dialect', 'postgresql', '--lowercase', '--align-alias'],
      beautify(SQL_SAMPLE, { dialect: 'postgresql', upperCase: false, alignAlias: true }),
    ],
    [['--dialect=tsql'], beautify(SQL_SAMPLE, { dialect: 'tsql', upperCase: true, alignAlias: false })],
  ])('format %j', (options, want) => {
    expectEverywhere(['sql', 'format', ...options], SQL_SAMPLE, text(want))
  })

  it("compresses by the dialect's quoting", () => {
    const input = "select  'a\\'  b' ,\n  x -- note\nfrom t"
    expectEverywhere(['sql', 'compress'], input, text(compressSql(input, 'mysql')))
    expectEverywhere(['sql', 'compress', '--dialect', 'sqlite'], input, text(compressSql(input, 'sqlite')))
  })

  it('reports what the formatter cannot read', () => {
    expectFailure(quorvane(['sql', 'format'], 'select (a from'), 1, /^sql: .+/)
    expectFailure(quorvane(['sql', 'format', '--dialect', 'oracle']), 2, /--dialect: "oracle" is not one of bigquery, /)
  })
})

describe('xml', () => {
  it.each([
    ['format', XML_SAMPLE, formatXml(XML_SAMPLE)],
    ['format', compressXml(XML_SAMPLE), formatXml(compressXml(XML_SAMPLE))],
    ['compress', XML_SAMPLE, compressXml(XML_SAMPLE)],
    ['escape', '<a x="1"/>', escape('<a x="1"/>')],
    ['unescape', '<a x=\\"1\\"/>', removeEscape('<a x=\\"1\\"/>')],
  ])('%s', (action, input, want) => {
    expectEverywhere(['xml', action], input, text(want))
  })
})

describe('diff', () => {
  it.each([
    ['a change', 'x\ny\nz\n', 'x\nY\nz\n', false],
    ['no line end at the end', 'x\ny', 'x\ny\nz', false],
    ['only white space, ignored', 'x  \n\ty\n', 'x\ny\n', true],
    ['only white space, seen', 'x  \n\ty\n', 'x\ny\n', false],
    ['equal', 'same\n', 'same\n', false],
  ])('%s', (_, left, right, ignore) => {
    const [a, b] = [file(left), file(right)]
    const want = unifiedDiff(left, right, a, b, ignore)
    const run = quorvane(['diff', a, b, ...(ignore ? ['--ignore-whitespace'] : [])])
    expect(run.status).toBe(want ? 1 : 0)
    expect(run.stdout.toString()).toBe(want)
    if (want) expect(want).toMatch(new RegExp(`^--- ${a}\n\\+\\+\\+ ${b}\n@@ `))
  })

  it('reads one side from standard input', () => {
    const b = file('x\n')
    const run = quorvane(['diff', '-', b], 'y\n')
    expect(run.status).toBe(1)
    expect(run.stdout.toString()).toBe(unifiedDiff('y\n', 'x\n', '-', b, false))
  })
})

describe('cron', () => {
  it.each([
    ['0 0 12 1 1 *', []],
    ['0 30 9 * * 1-5', ['--count', '5']],
    ['0 0 29 2 *', ['--count=3']],
  ])('%s %j', (expression, options) => {
    const count = options.length ? Number(options[options.length - 1].replace('--count=', '')) : undefined
    const want = nextRuns(expression, new Date(), count).lines!
    const run = quorvane(['cron', expression, ...options])
    expect(run.status).toBe(0)
    expect(run.stdout.toString()).toBe(`${want.join('\n')}\n`)
  })

  it("gives the library's message for an invalid expression", () => {
    expectFailure(quorvane(['cron', '61 * * * *']), 1, new RegExp(`^cron: ${escapeRegExp(nextRuns('61 * * * *').error!)}\n$`))
    expectFailure(quorvane(['cron', '* * * * *', '--count', '0']), 2, /--count: "0" is not a whole number/)
  })
})

describe('base', () => {
  it.each([
    [INITIAL_VALUE, [], INITIAL_SOURCE, RADICES],
    ['-ff.8', ['--from', '16', '--to', '2,10,36'], 16, [2, 10, 36]],
    ['1e3', ['--to=16'], 10, [16]],
    ['0x1F', ['--to', '8'], 10, [8]],
    ['Infinity', ['--to', '2'], 10, [2]],
  ])('%s %j', (value, options, source, targets) => {
    const rows = convertRows(value, source, targets)!
    const run = quorvane(['base', value, ...options])
    expect(run.status).toBe(0)
    expect(run.stdout.toString()).toBe(rows.map((r) => `${r.radix}: ${r.text}\n`).join(''))
  })

  it.each([
    [['12z'], 1, /^base: "12z" is not a number in radix 10\n$/],
    [['101', '--from', '1'], 2, /--from: "1" is not a radix from 2 to 36/],
    [['101', '--to', '2,37'], 2, /--to: "37" is not a radix/],
  ])('%j fails', (args, status, stderr) => {
    expectFailure(quorvane(['base', ...args]), status, stderr)
  })
})

describe('timestamp', () => {
  const LABELS = ['Millisecond', 'Second', 'Time', 'Date', 'Day', 'Week']
  it.each([
    ['1700000000000', [], DEFAULT_OFFSET],
    ['0', ['--offset', '-05:00'], 7],
    ['2023-08-18 10:20:30', ['--offset=+00:00'], 12],
    ['2024/12/31', ['--offset', 'UTC+12:00'], 24],
  ])('%s %j', (value, options, offset) => {
    const values = readings(readInput(value).ms!, offset)
    const run = quorvane(['timestamp', value, ...options])
    expect(run.status).toBe(0)
    expect(run.stdout.toString()).toBe(LABELS.map((label, i) => `${label}: ${values[i]}\n`).join(''))
  })

  it('reads now without a value, and fails on what it cannot read', () => {
    const before = Date.now()
    const shown = Number(/^Millisecond: (\d+)$/m.exec(quorvane(['timestamp']).stdout.toString())![1])
    expect(shown).toBeGreaterThanOrEqual(before)
    expect(shown).toBeLessThanOrEqual(Date.now())
    expectFailure(quorvane(['timestamp', 'soon']), 1, /^timestamp: Invalid input\n$/)
    expectFailure(quorvane(['timestamp', '1', '--offset', '+13:00']), 2, /--offset: "\+13:00"/)
  })
})

describe('url', () => {
  it.each([
    ['encode', 'a b&c=d/é'],
    ['encode', '😀+#'],
    ['decode', '%E4%BD%A0+%2f'],
    ['decode', 'plain'],
  ])('%s %j', (action, input) => {
    const conversion = convertUrl(action as 'encode' | 'decode', input)
    expectEverywhere(['url', action], input, text(conversion.ok ? conversion.text : ''))
  })

  it('fails as the page does', () => {
    // (Encoding fails only on a lone surrogate, which UTF-8 input cannot hold.)
    expectFailure(quorvane(['url', 'decode'], '%E4'), 1, /^url: Decoding failed\n$/)
  })
})

describe('regex', () => {
  it("gives the page's output for a template, each match alone without one", () => {
    const matches = findMatches(REGEX_SAMPLE, INITIAL_PATTERN)
    expectEverywhere(
      ['regex', INITIAL_PATTERN, '--template', INITIAL_TEMPLATE],
      REGEX_SAMPLE,
      Buffer.from(outputText(matches, INITIAL_TEMPLATE)),
    )
    expectEverywhere(['regex', INITIAL_PATTERN], REGEX_SAMPLE, Buffer.from(matches.map((m) => `${m.groups[0]}\n`).join('')))
    expect(matches.length).toBeGreaterThan(1)
  })

  it('matches across lines when the pattern asks, and rejects an invalid pattern', () => {
    const input = 'a\nb\na\nc'
    const matches = findMatches(input, 'a\\n.')
    expectEverywhere(['regex', 'a\\n.', '--template', '[$0]'], input, Buffer.from(`${outputText(matches, '[$0]')}\n`))
    expectFailure(quorvane(['regex', '(a'], 'a'), 1, /^regex: invalid regular expression: /)
  })
})

const FIXTURES = path.resolve(__dirname, '../../../tests/fixtures')

describe('sym', () => {
  // The service fits the key and IV to the cipher by filling with zero bytes.
  const fitted = (text: string, size: number) => Buffer.concat([Buffer.from(text), Buffer.alloc(size - text.length)]).toString('hex')
  const openssl = (plain: string, cipher: string, size: number) =>
    spawnSync('openssl', ['enc', `-${cipher}`, '-K', fitted('9572', size), '-iv', fitted('9572', 16), '-a', '-A'], {
      input: plain,
    }).stdout.toString()

  it.each([
    ['12345678', [], 'aes-128-cbc', 16],
    ['中文 text, longer than one block', ['--key-size', '256'], 'aes-256-cbc', 32],
    ['', ['--key-size', '24'], 'aes-192-cbc', 24],
    // Characters the service's reply escapes.
    ['<a title="\\">&</a>\n', [], 'aes-128-cbc', 16],
  ])('encrypts %j as openssl does and decrypts it back', (plain, options, cipher, size) => {
    const args = ['--key', '9572', '--iv', '9572', ...(options as string[])]
    const want = openssl(plain as string, cipher as string, size as number)
    expectEverywhere(['sym', 'encrypt', ...args], plain as string, text(want))
    expectEverywhere(['sym', 'decrypt', ...args], want, text(plain as string))
  })

  it.each([
    ['a byte order mark', Buffer.from('\ufeffabc'), 'abc'],
    ['bytes that are not UTF-8', Buffer.from([0x61, 0xff, 0x62, 0x80]), 'a\ufffdb\ufffd'],
  ])('encrypts the text the page reads from %s', (_, bytes, read) => {
    const args = ['sym', 'encrypt', '--key', '9572', '--iv', '9572']
    const want = text(openssl(read as string, 'aes-128-cbc', 16))
    for (const run of [quorvane(args, bytes as Buffer), quorvane([...args, file(bytes as Buffer)])]) {
      expect({ status: run.status, stderr: run.stderr }).toEqual({ status: 0, stderr: '' })
      expect(run.stdout.toString()).toBe(want.toString())
    }
  })

  it('writes hex and takes the other algorithms', () => {
    const args = ['--algorithm', 'DES', '--mode', 'ECB', '--key', 'k', '--output-encoding', 'hex']
    const encrypted = quorvane(['sym', 'encrypt', ...args], 'abc')
    expect(encrypted.stdout.toString()).toMatch(/^[0-9a-f]{16}\n$/)
    expect(quorvane(['sym', 'decrypt', ...args], encrypted.stdout.toString().trim()).stdout.toString()).toBe('abc\n')
  })

  it.each([
    [['decrypt', '--key', '9572'], 'not base64!', 1, /^sym: .+\n$/],
    [['encrypt'], 'x', 2, /--key is missing/],
    [['encrypt', '--key', 'k', '--key-size', '20'], 'x', 2, /--key-size: "20"/],
    [['encrypt', '--key', 'k', '--mode', 'XTS'], 'x', 2, /--mode: "XTS" is not one of CBC, ECB/],
  ])('%j fails', (args, input, status, stderr) => {
    expectFailure(quorvane(['sym', ...(args as string[])], input as string), status as number, stderr as RegExp)
  })
})

describe('qr decode', () => {
  it.each(['ascii.png', 'cjk.jpg', 'emoji.png'])('%s', (name) => {
    const want = readFileSync(path.join(FIXTURES, 'qrcode', name.replace(/\.\w+$/, '.txt')), 'utf8')
    const run = quorvane(['qr', 'decode', path.join(FIXTURES, 'qrcode', name)])
    expect({ status: run.status, stdout: run.stdout.toString() }).toEqual({ status: 0, stdout: `${want}\n` })
  })

  it.each(['L', 'M', 'Q', 'H'])("encodes the page's text at level %s into a picture that decodes back", (level) => {
    const picture = path.join(work, `code-${level}.png`)
    const made = quorvane(['qr', 'encode', INITIAL_TEXT, '--output', picture, '--level', level])
    expect({ status: made.status, stdout: made.stdout.length, stderr: made.stderr }).toEqual({ status: 0, stdout: 0, stderr: '' })
    expect(readFileSync(picture).subarray(1, 4).toString()).toBe('PNG')
    expect(quorvane(['qr', 'decode', picture]).stdout.toString()).toBe(`${INITIAL_TEXT}\n`)
  })

  it('refuses a text longer than the level holds, and needs a file to write', () => {
    expectFailure(
      quorvane(['qr', 'encode', 'x'.repeat(LIMITS.H + 1), '--output', path.join(work, 'long.png'), '--level', 'H']),
      1,
      /^qr: Content is too long.* H .*1273\n$/,
    )
    expect(quorvane(['qr', 'encode', 'x'.repeat(1000), '--output', path.join(work, 'long.png'), '--level', 'H']).status).toBe(0)
    expectFailure(quorvane(['qr', 'encode', 'x']), 2, /--output is missing/)
  })

  it('fails on what holds no code', () => {
    expectFailure(quorvane(['qr', 'decode', file('not a picture')]), 1, /^qr: .+/)
    expectFailure(quorvane(['qr', 'decode', path.join(work, 'missing.png')]), 1, /No such file or directory/)
  })
})

describe('base64-image', () => {
  const picture = path.join(FIXTURES, 'qrcode', 'ascii.png')
  const bytes = new Uint8Array(readFileSync(picture))
  const raw = bytesToBase64(bytes)
  const display = displaySource(raw, fileInfoOf({ name: 'ascii.png', type: 'image/png', size: bytes.length }))

  it.each([
    [[], rewrite('data', raw, display)],
    [['--form', 'raw'], rewrite('raw', raw, display)],
    [['--form=css'], rewrite('css', raw, display)],
  ])('%j', (options, want) => {
    const run = quorvane(['base64-image', picture, ...(options as string[])])
    expect(run.status).toBe(0)
    expect(run.stdout.toString()).toBe(`${want}\n`)
  })

  it('gives a file that is no picture as bare base64 in every form', () => {
    const run = quorvane(['base64-image', file('plain text'), '--form', 'css'])
    expect(run.stdout.toString()).toBe(`url(${Buffer.from('plain text').toString('base64')})\n`)
  })
})

describe('git-stats', () => {
  const repo = mkdtempSync(path.join(tmpdir(), 'quorvane-cli-repo-'))
  let date = '2026-01-02T10:00:00'
  const git = (...args: string[]) => {
    const result = spawnSync('git', args, {
      cwd: repo,
      env: { ...process.env, GIT_CONFIG_GLOBAL: '/dev/null', GIT_COMMITTER_DATE: date },
    })
    if (result.status !== 0) throw new Error(`git ${args.join(' ')}: ${result.stderr}`)
    return result.stdout.toString()
  }
  const commit = (author: string, files: Record<string, string>) => {
    for (const [name, content] of Object.entries(files)) {
      mkdirSync(path.dirname(path.join(repo, name)), { recursive: true })
      writeFileSync(path.join(repo, name), content)
    }
    git('add', '-A')
    git(
      '-c',
      `user.name=${author}`,
      '-c',
      `user.email=${author.toLowerCase()}@example.com`,
      'commit',
      '-q',
      '--date',
      date,
      '-m',
      `work of ${author}`,
    )
  }
  git('init', '-q', '-b', 'main')
  commit('Ann', { 'a.ts': 'one\ntwo\nthree\n', 'docs/read.md': 'x\n' })
  commit('Bob', { 'a.ts': 'one\n2\nthree\n', 'b.go': 'package b\n' })
  // Listed (the authors are those since the start of the period) but without a commit in
  // the period: no commit list, so a blank count in the table and 0 in the CSV.
  date = '2026-09-01T10:00:00'
  commit('Cy', { 'c.ts': 'late\n' })
  // The page counts the remote branches.
  git('update-ref', 'refs/remotes/origin/main', 'HEAD')
  afterAll(() => rmSync(repo, { recursive: true, force: true }))
  const period = ['--since', '2025-06-01', '--until', '2026-06-01']

  /** CSV lines (no field here needs quoting). */
  const csvOf = (lines: string[][]) => lines.map((l) => l.join(',')).join('\n')

  it('counts per author as the page does, as a table and as its CSV', () => {
    const csv = quorvane(['git-stats', repo, ...period, '--csv'])
    expect({ status: csv.status, stderr: csv.stderr }).toEqual({ status: 0, stderr: '' })
    expect(csv.stdout.toString()).toBe(
      `${csvOf([
        ['Ann', '4', '0', '1'],
        ['Bob', '2', '1', '1'],
        ['Cy', '0', '0', '0'],
      ])}\n`,
    )
    const table = quorvane(['git-stats', repo, ...period]).stdout.toString()
    expect(table.split('\n')[0]).toBe(tableText([]))
    expect(table).toMatch(/^Ann +4 +0 +1$/m)
    expect(table).toMatch(/^ {2}ts +1 +1 *$/m)
    expect(table).toMatch(/^Cy +0 +0\n?$/m)
  })

  it('takes the authors, extensions and folders asked for', () => {
    expect(quorvane(['git-stats', repo, ...period, '--csv', '--author', 'bob@example.com']).stdout.toString()).toBe('Bob,2,1,1\n')
    expect(quorvane(['git-stats', repo, ...period, '--csv', '--include', 'md']).stdout.toString()).toMatch(/^Ann,1,0,1\n/)
    expect(quorvane(['git-stats', repo, ...period, '--csv', '--ignore-folder', 'docs', '--ignore', 'go']).stdout.toString()).toMatch(
      /^Ann,3,0,1\nBob,1,1,1\nCy,0,0,0\n$/,
    )
  })

  it('fails on a folder that is not there', () => {
    expectFailure(quorvane(['git-stats', path.join(work, 'nothing')]), 1, /^git-stats: Project directory does not exist\n$/)
  })
})

describe('currency', () => {
  it('converts with the rate service the settings name', async () => {
    const body = JSON.stringify({ base: 'USD', rates: { USD: 1, CNY: 7.1234, EUR: 0.9, JPY: 150.5 } })
    const requests: string[] = []
    const server = createServer((request, response) => {
      requests.push(request.url ?? '')
      response.writeHead(request.url === '/v4/latest/USD' ? 200 : 404, { 'content-type': 'application/json' })
      response.end(body)
    })
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
    const port = (server.address() as { port: number }).port
    const settingsHome = mkdtempSync(path.join(tmpdir(), 'quorvane-cli-settings-'))
    mkdirSync(path.join(settingsHome, '.quorvane'))
    writeFileSync(path.join(settingsHome, '.quorvane', 'app.conf'), JSON.stringify({ currencyApi: `http://127.0.0.1:${port}/` }))
    try {
      const run = (args: string[]) =>
        new Promise<Run>((resolve) => {
          const child = spawn(EXE, args, { env: environment({ HOME: settingsHome }) })
          const out: Buffer[] = []
          let err = ''
          child.stdout.on('data', (d) => out.push(d))
          child.stderr.on('data', (d) => (err += d))
          child.on('close', (status) => resolve({ status, stdout: Buffer.concat(out), stderr: err }))
        })
      const converted = await run(['currency', '12.5', '--from', 'usd', '--to', 'EUR,CNY'])
      const rows = currencyRows(parseRates(body), ['EUR', 'CNY'], '12.5')
      expect({ status: converted.status, stdout: converted.stdout.toString() }).toEqual({
        status: 0,
        stdout: rows.map((r) => `${r.currency}: ${r.result}\n`).join(''),
      })
      expectFailure(
        await run(['currency', '1', '--from', 'GBP', '--to', 'USD']),
        1,
        new RegExp(`^currency: cannot get the rates from http://127.0.0.1:${port}/: HTTP 404\n$`),
      )
      expectFailure(await run(['currency', '1', '--from', 'USD', '--to', 'XXX']), 1, /knows none of XXX/)
      expect(requests).toEqual(['/v4/latest/USD', '/v4/latest/GBP', '/v4/latest/USD'])
      expect(readdirSync(path.join(settingsHome, '.quorvane'))).toEqual(['app.conf'])
    } finally {
      server.close()
      rmSync(settingsHome, { recursive: true, force: true })
    }
  })

  it('needs both currencies', () => {
    expectFailure(quorvane(['currency', '1', '--to', 'USD']), 2, /--from is missing/)
  })
})

describe('failures and usage', () => {
  it.each([
    [['json'], 2, /^json: an action is missing.*\nUsage: quorvane json format\|compress\|escape\|unescape \[FILE\]\n$/],
    [['json', 'pretty'], 2, /unknown action "pretty"/],
    [['json', 'format', '--indent', '4'], 2, /unknown option --indent\nUsage: quorvane json/],
    [['json', 'format', 'a', 'b'], 2, /unexpected argument "b"/],
    [['json', 'format', path.join(work, 'missing.json')], 1, /^json: cannot read .*missing\.json: No such file or directory\n$/],
    [['base64', 'encode', work], 1, /Is a directory/],
    [['help', 'nosuchtool'], 2, /unknown command "nosuchtool"/],
    [['completion', 'tcsh'], 2, /Usage: quorvane completion bash\|zsh\|fish/],
  ])('%j ends with status %i', (args, status, stderr) => {
    expectFailure(quorvane(args as string[]), status as number, stderr as RegExp)
  })
})

describe('help', () => {
  it.each(COMMANDS.map((c) => c.name))('%s --help', (name) => {
    const run = quorvane([name, '--help'])
    expect(run.status).toBe(0)
    expect(run.stdout.toString()).toMatch(
      new RegExp(`^Usage: quorvane ${name} .*\\n\\n.+\\n[^]*Options:\\n[^]*  --help +show this help\\n$`),
    )
    expect(quorvane(['help', name]).stdout.equals(run.stdout)).toBe(true)
  })

  it('lists every tool, in Chinese when the locale asks for it', () => {
    const english = quorvane(['help']).stdout.toString()
    for (const { name } of COMMANDS) expect(english).toMatch(new RegExp(`^  ${name} `, 'm'))
    expect(quorvane(['help'], '', { LANG: 'zh_CN.UTF-8' }).stdout.toString()).toMatch(/^用法: quorvane /)
    expect(quorvane(['json', '--help'], '', { LANGUAGE: 'zh_TW:en', LANG: 'en_US.UTF-8' }).stdout.toString()).toContain('選項:')
    expect(quorvane(['json', '--help'], '', { LC_ALL: 'de_DE.UTF-8' }).stdout.toString()).toContain('Options:')
  })

  it('prints completion scripts that the shells accept', () => {
    for (const shell of ['bash', 'zsh', 'fish']) {
      const run = quorvane(['completion', shell])
      expect(run.status).toBe(0)
      expect(run.stdout.toString()).toContain('base64')
      const check = spawnSync(shell, ['-n', file(run.stdout)])
      // A shell that is not installed is not checked here.
      if (check.error) continue
      expect(check.status, `${shell}: ${check.stderr}`).toBe(0)
    }
  })
})

describe('a command-line run', () => {
  it('writes nothing under HOME', () => {
    quorvane(['json', 'compress'], '{}')
    quorvane(['help'])
    expect(readdirSync(home)).toEqual([])
  })
})
