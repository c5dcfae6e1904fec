// The quick YAML writer against the yaml library with the page's options: the same text
// for every value it writes, on hand-picked shapes and on many random documents whose
// texts mix plain words with the marks that make YAML quote (":", "#", quotes, leading
// dashes, words YAML 1.1 reads as booleans, numbers, line breaks).
import { describe, expect, it } from 'vitest'
import { stringify } from 'yaml'
import { writeYaml } from './yamlWriter'

const library = (value: unknown, indent: 2 | 4) => stringify(value, { indent, lineWidth: 0, version: '1.2', compat: 'yaml-1.1' })

function random(seed: number) {
  let state = seed
  return (n: number) => {
    state = (state * 1103515245 + 12345) & 0x7fffffff
    return state % n
  }
}

const PIECES = [
  'a',
  'item',
  'Yes',
  'y',
  'on',
  'NULL',
  'x1',
  ' ',
  '  ',
  ':',
  ': ',
  '#',
  ' #',
  '-',
  '- ',
  '"',
  "'",
  '!',
  '&',
  '*',
  '?',
  ',',
  '[',
  '{',
  '%',
  '@',
  '`',
  '|',
  '>',
  '.',
  '0',
  '10',
  '1e3',
  '0x1F',
  '.inf',
  '~',
  'é',
  '😀',
  '/',
  '_',
  '+',
  '\\',
  '\t',
  '\n',
  '---',
  '...',
  '=',
]

function value(next: (n: number) => number, depth: number): unknown {
  const kind = next(depth > 3 ? 4 : 7)
  if (kind === 0) return null
  if (kind === 1) return [true, false, 0, -0, 1.5, -7, 1e21, 1e-7, 123456789012][next(9)]
  if (kind <= 3) return Array.from({ length: next(4) }, () => PIECES[next(PIECES.length)]).join('')
  if (kind === 4) return Array.from({ length: next(4) }, () => value(next, depth + 1))
  const object: Record<string, unknown> = {}
  for (let i = next(4); i > 0; i--) object[String(value(next, 9) ?? 'k')] = value(next, depth + 1)
  return object
}

describe('the quick YAML writer', () => {
  it.each([
    [{ name: 'q', list: [1, 'two', { b: true, a: null }], empty: {}, none: [], text: 'yes' }],
    [[[1, [2, []]], [{ x: 1, y: [3, { z: {} }] }], [[{ a: 1 }]]]],
    [{ 'a b': { 'c d': [{}, [], 'http://example.com/x?y=1#z', 'a: b', "it's", '"q"', ' lead', 'trail ', ''] } }],
    ['abc'],
    ['yes'],
    [5],
    [null],
    [[]],
    [{}],
    [{ '': 1, '1': 2, b: 3, '0': 4 }],
  ])('writes %j as the library does', (doc) => {
    for (const indent of [2, 4] as const) expect(writeYaml(doc, indent) ?? library(doc, indent)).toBe(library(doc, indent))
  })

  it('writes random documents as the library does, and most of them itself', () => {
    const next = random(20261219)
    let written = 0
    for (let i = 0; i < 3000; i++) {
      const doc = value(next, 0)
      const indent = next(2) ? 2 : 4
      const quick = writeYaml(doc, indent)
      if (quick === undefined) continue
      written++
      expect(quick, JSON.stringify(doc)).toBe(library(doc, indent))
    }
    expect(written).toBeGreaterThan(1500)
  })

  it('hands texts of several lines and very long keys to the library', () => {
    expect(writeYaml({ a: 'one\ntwo' }, 2)).toBeUndefined()
    expect(writeYaml({ ['k'.repeat(1001)]: 1 }, 2)).toBeUndefined()
  })
})
