// Typed calls of bound methods. The method's full name ("pkg.Type.Method") picks its
// argument tuple and result type from the contract generated from the back end, so a
// wrapper that disagrees with the back end in name, order or kinds fails type checking.
import type { Contract } from './contract'
import { call } from './transport'

export type Method = keyof Contract
export type Args<M extends Method> = Contract[M]['args']
export type Result<M extends Method> = Contract[M]['result']

/** Calls a bound method; rejects only when the back end cannot make the call. */
export function bound<M extends Method>(method: M, ...args: Args<M>): Promise<Result<M>> {
  const [pkg, type, name] = method.split('.')
  return call<Result<M>>(pkg, type, name, args)
}
