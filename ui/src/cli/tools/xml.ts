// quorvane xml format|compress|escape|unescape [FILE]: the XML editor's buttons.
import { compress, escape, format, removeEscape } from '@/views/xml-format/xml'
import type { Runner } from '../frame'

const RULES: Record<string, (text: string) => string> = { format, compress, escape, unescape: removeEscape }

export const run: Runner = ({ action, args, readText }) => RULES[action!](readText(args[0]))
