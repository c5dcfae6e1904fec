// Round-trip latency of tiny bridge calls over one keep-alive connection: median and 95th
// percentile of N sequential calls after a warm-up, for a settings read and for a Sym
// encryption of one character.
import { startApp, median, percentile, nowMs } from './app.mjs'

const N = Number(process.env.CALLS ?? 1000)
const WARMUP = 50
const TARGET_MS = 2

const app = await startApp()
try {
  const cases = [
    ['config/Manager/Get', () => app.call('config', 'Manager', 'Get')],
    ['sym/Sym/Encrypt "a"', () => app.call('sym', 'Sym', 'Encrypt', ['AES', 'a', '9572', 16, '9572', 'CBC', 'PKCS5', 'utf8', 'base64'])],
  ]
  console.log(`bridge round trip, ${N} sequential calls on one keep-alive connection (target median <= ${TARGET_MS} ms)`)
  let worst = 0
  for (const [name, fn] of cases) {
    for (let i = 0; i < WARMUP; i++) await fn()
    const times = []
    for (let i = 0; i < N; i++) {
      const start = nowMs()
      await fn()
      times.push(nowMs() - start)
    }
    const med = median(times)
    worst = Math.max(worst, med)
    console.log(
      `  ${name.padEnd(22)} median ${med.toFixed(3)} ms   p95 ${percentile(times, 95).toFixed(3)} ms   max ${Math.max(...times).toFixed(3)} ms`,
    )
  }
  console.log(`  connections opened: ${app.connections()}`)
  console.log(`  ${worst <= TARGET_MS ? 'within' : 'OVER'} target`)
} finally {
  await app.stop()
}
