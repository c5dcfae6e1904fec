import { describe, expect, it } from 'vitest'
import { SAMPLE, compress, format } from './xml'

describe('format', () => {
  it('gives the sample back, indentation and CR LF line ends included', () => {
    expect(SAMPLE.split('\r\n')).toHaveLength(29)
    expect(format(SAMPLE)).toBe(SAMPLE)
    expect(format(compress(SAMPLE))).toBe(SAMPLE)
  })

  it.each([
    // An empty element: two lines, the closing tag at the opening tag's level.
    ['<r><a></a></r>', '<r>\r\n    <a>\r\n    </a>\r\n</r>'],
    // A declaration does not indent the root; self-closing tags and comments change nothing.
    [
      '<?xml version="1.0"?><r><b/><!-- c --><d>x</d></r>',
      '<?xml version="1.0"?>\r\n<r>\r\n    <b/>\r\n    <!-- c -->\r\n    <d>x</d>\r\n</r>',
    ],
    // No trailing line break in, none out; one in, kept.
    ['<r>\n  <a>1</a>\n</r>', '<r>\r\n    <a>1</a>\r\n</r>'],
    ['<r><a>1</a></r>\r\n', '<r>\r\n    <a>1</a>\r\n</r>\r\n'],
    // A stray closing tag never makes the indentation negative.
    ['</x></y><z>', '</x>\r\n</y>\r\n<z>'],
    // Text without tags comes back as it was.
    ['plain text', 'plain text'],
  ])('format(%j)', (input, want) => {
    expect(format(input)).toBe(want)
  })
})

describe('compress', () => {
  it('puts the sample on one line and keeps its trailing CR LF', () => {
    const one = compress(SAMPLE)
    expect(one.endsWith('</classroom>\r\n')).toBe(true)
    expect(one.slice(0, -2)).not.toMatch(/[\r\n]/)
    expect(one).toContain('<name>Alice Johnson</name><age>19</age>')
  })

  it.each([
    ['<a>\n  <!-- note -->\n  <b> text  kept </b>\n</a>', '<a><b> text  kept </b></a>'],
    // Two hyphens in a row inside a comment: the comment stays.
    ['<a><!-- x -- y --></a>', '<a><!-- x -- y --></a>'],
    ['<a\n\t  xmlns="urn:x"\n  xmlns:b="urn:b">', '<a xmlns="urn:x" xmlns:b="urn:b">'],
    ['  <a/>  ', '  <a/>  '],
  ])('compress(%j)', (input, want) => {
    expect(compress(input)).toBe(want)
  })
})
