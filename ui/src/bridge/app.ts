// app/App: quitting and restarting the program.
import { bound } from './bound'

export const App = {
  QuitApp: () => bound('app.App.QuitApp'),
  Restart: () => bound('app.App.Restart'),
  DoDebug: () => bound('app.App.DoDebug'),
  Todo: () => bound('app.App.Todo'),
}
