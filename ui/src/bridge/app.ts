// app/App: quitting and restarting the program.
import { call } from './transport'

export const App = {
  QuitApp: () => call<void>('app', 'App', 'QuitApp'),
  Restart: () => call<void>('app', 'App', 'Restart'),
  DoDebug: () => call<string>('app', 'App', 'DoDebug'),
  Todo: () => call<string>('app', 'App', 'Todo'),
}
