#pragma once
// The program's one handling of termination signals.
#include <chrono>
#include <functional>

#include "shell/shell.h"

namespace quorvane::app {

// From now on SIGINT, SIGTERM and SIGHUP (Ctrl+C in a terminal, the end of the desktop
// session) quit like closing the window, so the shutdown hook still runs: beforeQuit runs
// first (it cancels long work in flight), then the shell is asked to quit. The signal
// handler only writes to a pipe; a watcher thread does the rest. After the first signal
// the default action is back, so a second one ends a shutdown that hangs.
void QuitOnSignals(shell::Shell& shell, std::function<void()> beforeQuit);

// How long a quit may take, from the first request to quit (a signal, the window closing,
// QuitApp) to the end of the process.
inline constexpr std::chrono::milliseconds kQuitDeadline{4000};

// Ends the process with status 0 once `limit` has passed since the first call, should it
// still run then: a quit ends the program even when a call in flight never returns (the
// shutdown awaits every call before it destroys the services they use). Later calls
// change nothing. Safe from any thread.
void EndProcessWithin(std::chrono::milliseconds limit = kQuitDeadline);

// Before the shell goes: a signal that arrives from now on no longer reaches it, and one
// being handled has finished with it when this returns.
void ReleaseQuitSignals();

}  // namespace quorvane::app
