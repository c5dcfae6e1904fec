// @vitest-environment node
// The command line through the real executable: every tool on the inputs of its page's
// unit tests gives the page logic's result; files and standard input; failures with their
// exit status and nothing on standard output; help for every tool; completions; and no
// file written under HOME.
import { spawnSync } from 'node:child_process'
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { afterAll, describe, expect, it } from 'vitest'
import { COMMANDS } from './commands'
import { compress, escape, reindent, removeEscape } from '@/views/json-editor/json'
import { COMPRESS_CASES, ESCAPE_CASES, NOT_JSON, REINDENT_CASES, REMOVE_ESCAPE_CASES } from '@/views/json-editor/json.cases'
import { decodeText, encodeText } from '@/views/base64Text/base64Text'
import { NOT_BASE64, TEXT_CASES } from '@/views/base64Text/base64Text.cases'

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

function quorvane(args: string[], input: string | Buffer = '', env: Record<string, string> = {}): Run {
  const result = spawnSync(EXE, args, {
    input,
    env: { PATH: process.env.PATH ?? '/usr/bin:/bin', HOME: home, LANGUAGE: '', LANG: 'C.UTF-8', ...env },
  })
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
    expect(run.stdout.toString()).toMatch(new RegExp(`^Usage: quorvane ${name} .*\\n\\n.+\\n[^]*Options:\\n[^]*  --help +show this help\\n$`))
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
      const check = spawnSync(shell, ['-n'], { input: run.stdout })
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
