// The text jobs of the editor pages, runnable on the page or in the worker alike.
import { compress, escape, format as formatJson, removeEscape, type FormatOptions } from '@/views/json-editor/json'
import { compress as compressXml, format as formatXml } from '@/views/xml-format/xml'

export type TextJob =
  | { kind: 'json.compress'; text: string }
  | { kind: 'json.format'; text: string; options: FormatOptions }
  | { kind: 'escape'; text: string }
  | { kind: 'removeEscape'; text: string }
  | { kind: 'xml.format'; text: string }
  | { kind: 'xml.compress'; text: string }

/** The job's new text, or undefined when the job leaves the text as it is. */
export interface TextReply {
  text?: string
}

export function runJob(job: TextJob): TextReply {
  switch (job.kind) {
    case 'json.compress':
      return { text: compress(job.text) }
    case 'json.format':
      return { text: formatJson(job.text, job.options) }
    case 'escape':
      return { text: escape(job.text) }
    case 'removeEscape':
      return { text: removeEscape(job.text) }
    case 'xml.format':
      return { text: formatXml(job.text) }
    case 'xml.compress':
      return { text: compressXml(job.text) }
  }
}
