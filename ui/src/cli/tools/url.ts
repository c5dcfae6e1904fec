// quorvane url encode|decode [FILE]: the URL encoder's result.
import { convert, type Mode } from '@/views/url-coder/urlCoder'
import messages from '@/views/url-coder/locales/en-US'
import { InputError } from '../args'
import type { Runner } from '../frame'

export const run: Runner = ({ action, args, readText }) => {
  const conversion = convert(action as Mode, readText(args[0]))
  if (!conversion.ok) throw new InputError(messages[conversion.errorKey])
  return conversion.text
}
