#pragma once
// Running git: one process per call, started from an argument list (never through a
// shell), with its standard output captured whole and a cancellation signal that kills
// the process and reaps it.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorvane::git_statistics {

// A cancellation scope shared by a run and whoever may cancel it. Cancelling is
// idempotent and wakes every process runner waiting on the scope at once.
class CancelScope {
 public:
  CancelScope();
  ~CancelScope();
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;

  void Cancel();
  bool Cancelled() const;
  // A descriptor that becomes readable once the scope is cancelled (for poll()).
  int WaitFd() const { return fd_; }

 private:
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  int fd_ = -1;
};

// Looks a program up on the search path; empty text when it is not found, and the
// lookup error's text in *error.
std::string lookPath(const std::string& program, std::string* error);

// Runs args[0] (looked up on the search path) with the whole list as its arguments in
// the given folder and returns its standard output. Empty text stands for failure or
// no output: a failed start, a non-zero exit or a kill through `cancel` (which may be
// null: a signal that never fires) each write one diagnostic line to standard output
// and drop whatever the process printed. Standard error is discarded.
std::string execCmdChannel(const std::string& dir, const std::vector<std::string>& args,
                           const CancelScope* cancel);

// Starts a command ahead of its use, on a thread of its own: the next execCmdChannel
// with the same folder and arguments takes its output (waiting for it to finish) instead
// of running it again, so that it runs while other work is done. One command is held
// ahead at a time; a newer one, or the end of the process, kills one never taken.
void startCmdAhead(const std::string& dir, const std::vector<std::string>& args);

// The runner without its diagnostic line: runs `program` (a path) with args in dir.
// On failure returns false with the reason in `error` and an empty `output`.
bool runProcess(const std::string& program, const std::string& dir,
                const std::vector<std::string>& args, const CancelScope* cancel,
                std::string& output, std::string& error);

// Writes the runner's diagnostic line for a failed command.
void reportCmdError(const std::vector<std::string>& args, const std::string& error);

}  // namespace quorvane::git_statistics
