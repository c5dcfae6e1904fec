// The compiled-in copy of the editor (English interface).
import * as monaco from './core'
import { installWorkers } from './workers'

installWorkers()

export default monaco
