// Inputs and results of the base64 text page's rules, shared by the page's unit tests and
// the command line's tests (which run the same rules through the executable).

/** [text, standard base64 of its UTF-8 bytes] */
export const TEXT_CASES: [string, string][] = [
  ['é', 'w6k='],
  ['I am the base64 text encoder of quorvane', 'SSBhbSB0aGUgYmFzZTY0IHRleHQgZW5jb2RlciBvZiBxdW9ydmFuZQ=='],
  ['中文😀', '5Lit5paH8J+YgA=='],
  ['a', 'YQ=='],
]

/** Texts that do not decode. */
export const NOT_BASE64 = ['not base64!', 'abcde']
