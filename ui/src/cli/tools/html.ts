// quorvane html encode|decode [--non-ascii] [FILE]: the HTML entities page.
import { convert } from '@/views/html-entity/htmlEntity'
import type { Runner } from '../frame'

export const run: Runner = ({ action, args, options, readText }) =>
  convert(action === 'encode' ? 'encode' : 'decode', readText(args[0]), options['non-ascii'] ? 'nonAscii' : 'special')
