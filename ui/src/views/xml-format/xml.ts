// The XML editor's text rules. They are not an XML parser: they reshape any text and
// never fail.

const SAMPLE_LINES = [
  '<classroom>',
  '    <course>Introduction to Computer Science</course>',
  '    <instructor>Dr. Alan Smith</instructor>',
  '    <students>',
  '        <student>',
  '            <student_id>001</student_id>',
  '            <name>Alice Johnson</name>',
  '            <age>19</age>',
  '            <gender>Female</gender>',
  '            <grades>',
  '                <grade subject="Math">A</grade>',
  '                <grade subject="Programming">B+</grade>',
  '                <grade subject="English">A-</grade>',
  '            </grades>',
  '        </student>',
  '        <student>',
  '            <student_id>002</student_id>',
  '            <name>Bob Brown</name>',
  '            <age>20</age>',
  '            <gender>Male</gender>',
  '            <grades>',
  '                <grade subject="Math">B</grade>',
  '                <grade subject="Programming">A</grade>',
  '                <grade subject="English">B</grade>',
  '            </grades>',
  '        </student>',
  '    </students>',
  '</classroom>',
]

/** The sample document: 28 lines, each ending in CR LF, four spaces per level. */
export const SAMPLE = SAMPLE_LINES.map((line) => `${line}\r\n`).join('')

const UNIT = '    '
const EOL = '\r\n'

/**
 * Format: the text is cut at every tag boundary (">", white space, "<") and each piece
 * written on a line of its own, indented by four spaces per open element.
 */
export function format(text: string): string {
  const pieces = text.split(/>\s*</)
  const out: string[] = []
  let indent = ''
  for (const piece of pieces) {
    if (/^\/[A-Za-z0-9_]/.test(piece)) indent = indent.slice(0, Math.max(0, indent.length - UNIT.length))
    out.push(indent, '<', piece, '>', EOL)
    const body = piece.startsWith('<') ? piece.slice(1) : piece
    if (/^[A-Za-z0-9_]/.test(body) && !piece.includes('>') && !piece.endsWith('/')) indent += UNIT
  }
  // The first piece brought its own "<" and the last its own ">" (with whatever followed).
  return out.join('').slice(1, -3)
}

/**
 * Compress: comments go (a comment holding "--" in its body stays), white space before
 * xmlns shrinks to one space, and white space between tags goes.
 */
export function compress(text: string): string {
  return text
    .replace(/<![ \t\r\n]*--(?:[^-]|-[^-])*--[ \t\r\n]*>/g, '')
    .replace(/[ \t\r\n]+(?=xmlns)/g, ' ')
    .replace(/>\s+</g, '><')
}

// Escape and Remove Escape are the JSON editor's passes.
export { escape, removeEscape } from '@/views/json-editor/json'
