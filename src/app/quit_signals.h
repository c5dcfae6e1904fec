#pragma once
// The program's one handling of termination signals.
#include <functional>

#include "shell/shell.h"

namespace quorvane::app {

// From now on SIGINT, SIGTERM and SIGHUP (Ctrl+C in a terminal, the end of the desktop
// session) quit like closing the window, so the shutdown hook still runs: beforeQuit runs
// first (it cancels long work in flight), then the shell is asked to quit. The signal
// handler only writes to a pipe; a watcher thread does the rest. After the first signal
// the default action is back, so a second one ends a shutdown that hangs.
void QuitOnSignals(shell::Shell& shell, std::function<void()> beforeQuit);

}  // namespace quorvane::app
