// sym/Sym: symmetric encryption in the back end. Both methods take the same nine
// arguments and answer the JSON text of {"success", "message"}.
import { call } from './transport'

export type SymArgs = [
  algorithm: string,
  text: string,
  key: string,
  keySize: number,
  iv: string,
  mode: string,
  padding: string,
  inputType: string,
  outputType: string,
]

export const Sym = {
  Encrypt: (...args: SymArgs) => call<string>('sym', 'Sym', 'Encrypt', args),
  Decrypt: (...args: SymArgs) => call<string>('sym', 'Sym', 'Decrypt', args),
}
