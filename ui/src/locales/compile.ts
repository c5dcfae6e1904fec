// The pages' messages are plain texts; a few carry placeholders such as "{name}" or "{0}".
// This is the whole message format the pages use: no plurals ("a | b") and no linked
// messages ("@:key"), which keeps the general message compiler out of the pages.

interface Context {
  values?: Record<string | number, unknown>
}

export function compileMessage(message: unknown, context: { key: string }): (ctx: Context) => string {
  if (typeof message !== 'string') return () => context.key
  if (!message.includes('{')) return () => message
  return (ctx) =>
    message.replace(/\{(\w+)\}/g, (whole, name: string) => {
      const value = ctx.values?.[name]
      return value === undefined ? whole : String(value)
    })
}
