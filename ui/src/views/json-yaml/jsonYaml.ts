// Rules of the JSON ⇄ YAML page: a JSON document written as YAML and a YAML document
// written as JSON, with the chosen indent. YAML is read and written by the yaml library
// as YAML 1.2 (core schema), so "yes", "on" or "010" stay strings or decimal numbers as
// that version says. A failure names its line and column, counted from 1.
import { LineCounter, parseDocument, stringify } from 'yaml'
import { parseTree, printParseErrorCode, type ParseError } from 'jsonc-parser'
import { writeYaml } from './yamlWriter'

export type Direction = 'json-to-yaml' | 'yaml-to-json'
export type Indent = 2 | 4

export type Conversion =
  { ok: true; text: string } | { ok: false; errorKey: 'yaml.json.error' | 'yaml.yaml.error'; detail: string; line: number; column: number }

/** The 1-based line and column of a character offset in a text. */
function position(text: string, offset: number): { line: number; column: number } {
  let line = 1
  let start = 0
  for (let i = text.indexOf('\n'); i !== -1 && i < offset; i = text.indexOf('\n', i + 1)) {
    line++
    start = i + 1
  }
  return { line, column: offset - start + 1 }
}

/**
 * Where and why a text is not JSON, the same in every engine: the first error of the
 * jsonc-parser scanner in strict mode (no comments, no trailing commas). Engines word and
 * place their own JSON.parse errors differently.
 */
function jsonError(text: string): { offset: number; detail: string } {
  const errors: ParseError[] = []
  parseTree(text, errors, { disallowComments: true, allowTrailingComma: false, allowEmptyContent: false })
  const first = errors[0]
  if (!first) return { offset: text.length, detail: 'InvalidSymbol' }
  return { offset: first.offset, detail: printParseErrorCode(first.error) }
}

export function jsonToYaml(json: string, indent: Indent): Conversion {
  if (json.trim() === '') return { ok: true, text: '' }
  let value: unknown
  try {
    value = JSON.parse(json)
  } catch {
    const { offset, detail } = jsonError(json)
    return { ok: false, errorKey: 'yaml.json.error', detail, ...position(json, offset) }
  }
  // Long texts stay on one line; keys keep the document's order. Texts that a YAML 1.1
  // reader would take for something else (yes, on, 010) are quoted, so older tools read
  // the same values.
  // The quick writer gives the library's text; it hands back what it is not sure of.
  const text = writeYaml(value, indent) ?? stringify(value, { indent, lineWidth: 0, version: '1.2', compat: 'yaml-1.1' })
  return { ok: true, text }
}

export function yamlToJson(yaml: string, indent: Indent): Conversion {
  if (yaml.trim() === '') return { ok: true, text: '' }
  const lineCounter = new LineCounter()
  const doc = parseDocument(yaml, { version: '1.2', lineCounter, uniqueKeys: true, prettyErrors: false })
  const error = doc.errors[0]
  if (error) {
    const at = lineCounter.linePos(error.pos[0])
    return { ok: false, errorKey: 'yaml.yaml.error', detail: firstLine(error.message), line: at.line, column: at.col }
  }
  // Anchors and aliases are expanded; a document that expands beyond reason is refused
  // by the library's alias limit (a "billion laughs" text).
  let value: unknown
  try {
    value = doc.toJS({ maxAliasCount: 1000 })
  } catch (e) {
    return { ok: false, errorKey: 'yaml.yaml.error', detail: e instanceof Error ? firstLine(e.message) : String(e), line: 1, column: 1 }
  }
  const text = JSON.stringify(value, jsonReplacer, indent)
  return { ok: true, text: text === undefined ? 'null' : text }
}

// YAML can hold what JSON cannot: big integers come out as numbers, maps with non-text
// keys were already turned into objects with text keys by the library.
function jsonReplacer(_key: string, value: unknown): unknown {
  if (typeof value === 'bigint') return Number(value)
  if (value instanceof Map) return Object.fromEntries(value)
  if (value instanceof Set) return [...value]
  return value
}

function firstLine(message: string): string {
  return message.split('\n')[0]
}

export function convert(direction: Direction, text: string, indent: Indent): Conversion {
  return direction === 'json-to-yaml' ? jsonToYaml(text, indent) : yamlToJson(text, indent)
}

/** The message a failure shows, with its place. */
export function errorText(conversion: Conversion, translate: (key: string, values?: Record<string, unknown>) => string): string {
  if (conversion.ok) return ''
  return translate(conversion.errorKey, { line: conversion.line, column: conversion.column, detail: conversion.detail })
}
