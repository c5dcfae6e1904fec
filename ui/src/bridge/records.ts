// The page-side shapes of the records that cross the bridge, under the names the back
// end gives them in the contract (contract.ts).
import type { Conf } from './config'
import type { Environment } from './runtime'

export interface Records {
  'config.Conf': Conf
  'shell.Environment': Environment
}
