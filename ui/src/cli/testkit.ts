// Runs the real executable's command line for tests: standard input, "-" and a file
// alike, with a fresh HOME, and checks of success and failure.
import { spawnSync } from 'node:child_process'
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { afterAll, expect } from 'vitest'

export const EXE = process.env.QUORVANE_EXE ?? path.resolve(__dirname, '../../..', process.env.BUILD_DIR ?? 'build', 'quorvane')
export const home = mkdtempSync(path.join(tmpdir(), 'quorvane-cli-home-'))
export const work = mkdtempSync(path.join(tmpdir(), 'quorvane-cli-files-'))
afterAll(() => {
  rmSync(home, { recursive: true, force: true })
  rmSync(work, { recursive: true, force: true })
})

export interface Run {
  status: number | null
  stdout: Buffer
  stderr: string
}

export function quorvane(args: string[], input: string | Buffer = '', env: Record<string, string> = {}): Run {
  const result = spawnSync(EXE, args, {
    input,
    env: { PATH: process.env.PATH ?? '/usr/bin:/bin', HOME: home, LANGUAGE: '', LANG: 'C.UTF-8', TZ: process.env.TZ ?? '', ...env },
  })
  if (result.error) throw result.error
  return { status: result.status, stdout: result.stdout, stderr: result.stderr.toString() }
}

let files = 0
export function file(content: string | Buffer): string {
  const name = path.join(work, `input-${files++}`)
  writeFileSync(name, content)
  return name
}

/** A text result: the page's text and a line end. */
export const text = (value: string) => Buffer.from(`${value}\n`)

/** Runs the command on the input through standard input, "-" and a file alike. */
export function expectEverywhere(args: string[], input: string, want: Buffer) {
  for (const run of [quorvane(args, input), quorvane([...args, '-'], input), quorvane([...args, file(input)])]) {
    expect({ status: run.status, stderr: run.stderr }).toEqual({ status: 0, stderr: '' })
    expect(run.stdout.equals(want), `${args.join(' ')} ${JSON.stringify(input)}: ${JSON.stringify(run.stdout.toString())}`).toBe(true)
  }
}

export function expectFailure(run: Run, status: number, stderr: RegExp) {
  expect(run.status).toBe(status)
  expect(run.stdout.length).toBe(0)
  expect(run.stderr).toMatch(stderr)
}
