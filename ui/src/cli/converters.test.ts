// @vitest-environment node
// The converters' commands (uuid, yaml, color, html) through the real executable give the
// page logic's results on the pages' own cases, and fail with the pages' messages.
import { describe, expect, it } from 'vitest'
import { convert as convertYaml } from '@/views/json-yaml/jsonYaml'
import { convert as convertHtml } from '@/views/html-entity/htmlEntity'
import { decode } from '@/views/uuid/uuid'
import { expectEverywhere, expectFailure, quorvane, text } from './testkit'

describe('yaml', () => {
  it.each([
    ['from-json', '{"name":"q","list":[1,"yes",{"b":null}],"empty":{}}', 'json-to-yaml'],
    ['to-json', 'a: yes\nb: 010\nbase: &b {x: 1}\nuse: *b\n', 'yaml-to-json'],
  ] as const)('%s gives the page conversion', (action, input, direction) => {
    for (const indent of [2, 4] as const) {
      const want = convertYaml(direction, input, indent)
      expect(want.ok).toBe(true)
      if (want.ok) expectEverywhere(['yaml', action, '--indent', String(indent)], input, text(want.text.replace(/\n$/, '')))
    }
  })

  it('names the place of an error', () => {
    expectFailure(quorvane(['yaml', 'from-json'], '{"a":1,}'), 1, /^yaml: JSON error at line 1, column 8: /)
    expectFailure(quorvane(['yaml', 'to-json'], 'a: 1\na: 2\n'), 1, /^yaml: YAML error at line 2, column 1: /)
    expectFailure(quorvane(['yaml', 'to-json', '--indent', '3']), 2, /"3" is not one of/)
  })
})

describe('html', () => {
  it.each([
    [['encode'], `<a title="x">'&'</a> é`, 'encode', 'special'],
    [['encode', '--non-ascii'], '<é ☃ 😀 ©>', 'encode', 'nonAscii'],
    [['decode'], '&notin; &not &#x1F600; &amp &ampx', 'decode', 'special'],
  ] as const)('%j gives the page conversion', (args, input, mode, scope) => {
    expectEverywhere(['html', ...args], input, text(convertHtml(mode, input, scope)))
  })
})

describe('color', () => {
  it('reads a colour and rates a contrast as the page does', () => {
    const run = quorvane(['color', 'hsl(270 50% 40%)', '--on', '#fff'])
    expect(run.status).toBe(0)
    expect(run.stdout.toString()).toBe(
      'HEX: #663399\nRGB: rgb(102, 51, 153)\nHSL: hsl(270, 50%, 40%)\nHWB: hwb(270 20% 40%)\nCMYK: device-cmyk(33% 67% 0% 40%)\n' +
        'Name: rebeccapurple\nContrast ratio: 8.4:1\nAA normal text: pass\nAA large text: pass\nAAA normal text: pass\nAAA large text: pass\n',
    )
    expect(quorvane(['color', '#fe0000']).stdout.toString()).toContain('Name: red (nearest)\n')
  })

  it.each([
    [['color', '#12'], 1, /^color: Not a CSS colour\n$/],
    [['color', '#000', '--on', 'nope'], 1, /^color: nope: Not a CSS colour\n$/],
    [['color'], 2, /COLOR is missing/],
  ])('%j fails', (args, status, stderr) => expectFailure(quorvane(args), status, stderr))
})

describe('uuid', () => {
  it('generates in every kind and form, each readable back', () => {
    const shapes = [
      [['--kind', 'v4'], /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/],
      [['--kind', 'v7', '--upper', '--no-hyphens'], /^[0-9A-F]{12}7[0-9A-F]{3}[89AB][0-9A-F]{15}$/],
      [['--kind', 'ulid'], /^[0-7][0-9A-HJKMNP-TV-Z]{25}$/],
    ] as const
    for (const [options, shape] of shapes) {
      const run = quorvane(['uuid', 'generate', '--count', '20', ...options])
      const ids = run.stdout.toString().trimEnd().split('\n')
      expect(ids).toHaveLength(20)
      expect(new Set(ids).size).toBe(20)
      for (const id of ids) expect(id).toMatch(shape)
      expect(decode(ids[0]).ok).toBe(true)
    }
  })

  it('decodes as the page reads', () => {
    const run = quorvane(['uuid', 'decode', '017F22E2-79B0-7CC3-98C4-DC0C0C07398F'], '', { TZ: 'UTC' })
    expect(run.stdout.toString()).toBe(
      'Kind: UUID\nCanonical form: 017f22e2-79b0-7cc3-98c4-dc0c0c07398f\nVersion: 7\nVariant: RFC 9562\nTime (local): 2022-02-22 19:22:22.000\n',
    )
  })

  it.each([
    [['uuid', 'decode', '9191-08f752d1-4320-9bac-f847db4148a8'], 1, /^uuid: The hyphens are not where/],
    [['uuid', 'decode'], 2, /ID is missing/],
    [['uuid', 'generate', '--count', '1001'], 2, /--count takes a whole number from 1 to 1000/],
    [['uuid', 'generate', '--kind', 'v1'], 2, /"v1" is not one of/],
  ])('%j fails', (args, status, stderr) => expectFailure(quorvane(args), status, stderr))
})
