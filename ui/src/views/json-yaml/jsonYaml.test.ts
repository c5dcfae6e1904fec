import { execFileSync } from 'node:child_process'
import { describe, expect, it } from 'vitest'
import { convert, jsonToYaml, yamlToJson } from './jsonYaml'

describe('JSON to YAML', () => {
  it('writes a document in block style with the chosen indent, keys in order', () => {
    const json = '{"name":"q","list":[1,"two",{"b":true,"a":null}],"empty":{},"none":[],"text":"yes"}'
    expect(jsonToYaml(json, 2)).toEqual({
      ok: true,
      text: 'name: q\nlist:\n  - 1\n  - two\n  - b: true\n    a: null\nempty: {}\nnone: []\ntext: "yes"\n',
    })
    expect(jsonToYaml('{"a":{"b":[1]}}', 4)).toEqual({ ok: true, text: 'a:\n    b:\n        - 1\n' })
  })

  it('quotes what YAML would read as something else', () => {
    const result = jsonToYaml('["010", "true", "null", "1e3", "", "a: b", "- x", "#c", " lead"]', 2)
    expect(result.ok && yamlToJson(result.text, 2)).toEqual({
      ok: true,
      text: JSON.stringify(['010', 'true', 'null', '1e3', '', 'a: b', '- x', '#c', ' lead'], null, 2),
    })
  })

  it.each([
    ['{"a":1,}', 1, 8],
    ['{\n  "a": 1\n  "b": 2\n}', 3, 3],
    ['[1, 2', 1, 6],
  ])('names the place of a JSON error in %j', (json, line, column) => {
    expect(jsonToYaml(json, 2)).toMatchObject({ ok: false, errorKey: 'yaml.json.error', line, column })
  })
})

describe('YAML to JSON', () => {
  it('reads YAML 1.2: no sexagesimals, no yes/no booleans, octal as 0o', () => {
    const yaml = 'a: yes\nb: 010\nc: 0o10\nd: 1:20\ne: ~\nf: .inf\ng: 0x1F\nh: "2001-12-14"\n'
    const result = yamlToJson(yaml, 2)
    expect(result.ok && JSON.parse(result.text)).toEqual({ a: 'yes', b: 10, c: 8, d: '1:20', e: null, f: null, g: 31, h: '2001-12-14' })
  })

  it('expands anchors and writes with the chosen indent', () => {
    expect(yamlToJson('base: &b {x: 1}\nuse: *b\n', 4)).toEqual({
      ok: true,
      text: '{\n    "base": {\n        "x": 1\n    },\n    "use": {\n        "x": 1\n    }\n}',
    })
    expect(yamlToJson('just text', 2)).toEqual({ ok: true, text: '"just text"' })
  })

  it.each([
    ['a: 1\nb: [1, 2\n', 'yaml.yaml.error'],
    ['a: 1\na: 2\n', 'yaml.yaml.error'],
    ['key: "unterminated\n', 'yaml.yaml.error'],
    ['- a\n b: c\n', 'yaml.yaml.error'],
  ])('reports %j with its place', (yaml, errorKey) => {
    const result = yamlToJson(yaml, 2)
    expect(result).toMatchObject({ ok: false, errorKey })
    expect(!result.ok && result.line).toBeGreaterThan(0)
  })

  it('refuses a document that expands beyond reason', () => {
    const bomb = ['a: &a ["x","x","x","x","x","x","x","x","x"]']
    for (let i = 1; i < 9; i++)
      bomb.push(
        `${String.fromCharCode(97 + i)}: &${String.fromCharCode(97 + i)} [${Array(9)
          .fill(`*${String.fromCharCode(96 + i)}`)
          .join(',')}]`,
      )
    expect(yamlToJson(bomb.join('\n'), 2)).toMatchObject({ ok: false })
  })

  it('agrees with PyYAML on block documents that both versions read alike', () => {
    const yaml =
      'server:\n  host: example.org\n  ports: [80, 443]\n  tls: true\nusers:\n  - name: "A B"\n    roles: [admin, dev]\n  - name: C\n    note: |\n      two\n      lines\n'
    const reference = execFileSync('/usr/bin/python3', ['-c', 'import sys, json, yaml; print(json.dumps(yaml.safe_load(sys.stdin)))'], {
      input: yaml,
      encoding: 'utf8',
    })
    const result = convert('yaml-to-json', yaml, 2)
    expect(result.ok && JSON.parse(result.text)).toEqual(JSON.parse(reference))
  })
})
