// Builds the command line's scripts: one script per tool (the command frame and that
// tool's rule, bundled from the same logic modules as the pages) and one with the frame
// alone (help and completions). They are packed into dist-cli/scripts.pack, which the
// executable embeds:
//   "quorvane-scripts\n", then "NAME SIZE\n" per script, "\n", then the scripts' bytes.
// The line of a tool that calls the back end (its rule uses host.call or host.callBytes)
// reads "NAME SIZE calls": the program opens the back end's module for it ahead of the
// first call.
// Run from ui/: node vite/buildCli.mjs
import { build } from 'esbuild'
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'
import path from 'node:path'

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)))
const cli = path.join(root, 'src/cli')
const tools = readdirSync(path.join(cli, 'tools'))
  .filter((f) => f.endsWith('.ts') && !f.endsWith('.test.ts'))
  .map((f) => f.slice(0, -3))
  .sort()

// quorvaneCommand(argv) returns the outcome; a tool whose rule is asynchronous leaves it
// in quorvaneOutcome once its promise settles (within the same run: every call to the
// back end is synchronous), and the engine reads it from there.
const entry = (runner) => `import { main } from './frame'
${runner ? `import { run } from './tools/${runner}'\n` : ''}globalThis.quorvaneCommand = (argv) => {
  const outcome = main(argv${runner ? ', run' : ''})
  if (!(outcome instanceof Promise)) return outcome
  outcome.then(
    (settled) => { globalThis.quorvaneOutcome = settled },
    (error) => { globalThis.quorvaneOutcome = { status: 1, stderr: 'quorvane: ' + (error && error.stack || error) + '\\n' } },
  )
  return undefined
}
`

// The frame alone serves `help`, `completion` and names that are no tool.
const entries = [['_frame', entry()], ...tools.map((tool) => [tool, entry(tool)])]

const scripts = await Promise.all(
  entries.map(async ([name, source]) => {
    const result = await build({
      stdin: { contents: source, resolveDir: cli, sourcefile: `${name}.ts`, loader: 'ts' },
      bundle: true,
      write: false,
      format: 'iife',
      target: 'es2022',
      minify: true,
      legalComments: 'none',
      alias: { '@': path.join(root, 'src') },
      // Packages resolve as for the pages (their browser builds: no Node modules); the
      // scripts then run in a bare script engine with the host of src/cli/host.ts.
      platform: 'browser',
      logLevel: 'warning',
    })
    return [name, result.outputFiles[0].contents]
  }),
)

const calls = (name) => !name.startsWith('_') && /\bhost\.call(Bytes)?\(/.test(readFileSync(path.join(cli, 'tools', `${name}.ts`), 'utf8'))
const header = [
  'quorvane-scripts',
  ...scripts.map(([name, bytes]) => `${name} ${bytes.length}${calls(name) ? ' calls' : ''}`),
  '',
  '',
].join('\n')
const out = path.join(root, 'dist-cli')
mkdirSync(out, { recursive: true })
writeFileSync(path.join(out, 'scripts.pack'), Buffer.concat([Buffer.from(header), ...scripts.map(([, bytes]) => bytes)]))
