import { describe, expect, it } from 'vitest'
import type { AnyEditor } from '@/components/editor/types'
import { useTextDocument } from './useTextDocument'

/** An editor with a model whose version moves when its text is set, as the code editor's does. */
function fakeEditor(initial: string) {
  let value = initial
  let version = 1
  const model = { getAlternativeVersionId: () => version }
  return {
    editor: { getValue: () => value, getModel: () => model } as unknown as AnyEditor,
    edit(text: string) {
      value = text
      version++
    },
  }
}

/** Actions answered by hand. */
function manual() {
  const calls: { source: string; resolve(text: string | undefined): void; reject(e: Error): void }[] = []
  const action = (source: string) => new Promise<string | undefined>((resolve, reject) => calls.push({ source, resolve, reject }))
  return { calls, action }
}

const tick = () => new Promise((r) => setTimeout(r, 0))

describe('useTextDocument', () => {
  function setup() {
    const errors: unknown[] = []
    const doc = useTextDocument({ initial: 'start', onError: (e) => errors.push(e) })
    const fake = fakeEditor('start')
    doc.onMount(fake.editor)
    return { doc, fake, errors, ...manual() }
  }

  it('puts an action’s text in the document, keeps it on failure or on no answer', async () => {
    const { doc, errors, calls, action } = setup()
    doc.run(action)
    await tick()
    expect(calls[0].source).toBe('start')
    calls[0].resolve(undefined) // e.g. text that is not JSON
    await doc.idle()
    expect(doc.text.value).toBe('start')

    doc.run(action)
    await tick()
    calls[1].reject(new Error('cannot parse'))
    await doc.idle()
    expect(doc.text.value).toBe('start')
    expect((errors[0] as Error).message).toBe('cannot parse')

    doc.run(action)
    await tick()
    calls[2].resolve('done')
    await doc.idle()
    expect(doc.text.value).toBe('done')
  })

  it('drops a reply when the text was edited while the action ran', async () => {
    const { doc, fake, calls, action } = setup()
    doc.run(action)
    await tick()
    fake.edit('typed meanwhile')
    calls[0].resolve('formatted')
    await doc.idle()
    expect(doc.text.value).toBe('start')
  })

  it('runs only the newest of the actions asked for while one runs, on the text as it is then', async () => {
    const { doc, calls, action } = setup()
    const second = (source: string) => Promise.resolve(`second(${source})`)
    const third = (source: string) => Promise.resolve(`third(${source})`)
    doc.run(action)
    doc.run(second)
    doc.run(third)
    await tick()
    calls[0].resolve('first') // stale: newer actions were asked for
    await doc.idle()
    expect(calls).toHaveLength(1)
    expect(doc.text.value).toBe('third(start)')
  })
})
