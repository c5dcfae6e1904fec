// sym/Sym: symmetric encryption in the back end. Both methods take the same nine
// arguments and answer the JSON text of {"success", "message"}.
import { bound } from './bound'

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
  Encrypt: (...args: SymArgs) => bound('sym.Sym.Encrypt', ...args),
  Decrypt: (...args: SymArgs) => bound('sym.Sym.Decrypt', ...args),
}
