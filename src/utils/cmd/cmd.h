#pragma once
// Starting processes: the one place that knows how a child's streams, folder, session and
// inherited descriptors are set up. One implementation file per platform.
#include <sys/types.h>

#include <string>
#include <vector>

#include "utils/result.h"

namespace quorvane::utils::cmd {

// Where one of the child's standard streams goes.
enum class Stream {
  kInherit,  // the same as this process's
  kNull,     // /dev/null
};

struct StartOptions {
  Stream input = Stream::kInherit;
  Stream output = Stream::kInherit;
  Stream error = Stream::kInherit;
  // When set, standard output goes to this descriptor (the write end of a pipe).
  int outputFd = -1;
  // The child's working folder; empty keeps this process's.
  std::string dir;
  // A session of its own: the child is detached from our terminal and process group,
  // survives this process and receives none of its signals.
  bool newSession = false;
  // A process group of its own (led by the child), so that one kill of the group also
  // reaches whatever the child starts.
  bool newProcessGroup = false;
  // Close every inherited descriptor above standard error: an inherited listening socket
  // or connection would keep this process's ports and peers alive in the child.
  bool closeInherited = false;
};

// Starts the executable at path (no search of PATH) with argv (argv[0] is the name the
// child sees), this process's environment and the options; does not wait. SIGPIPE is at
// its default in the child even when this process ignores it. Fails with
// "fork/exec <path>: <reason>", or "chdir <dir>: <reason>" when a working folder was
// asked for.
Result<pid_t> Start(const std::string& path, const std::vector<std::string>& argv,
                    const StartOptions& options = {});

// Starts path with args detached (a session of its own, standard streams on /dev/null)
// and does not wait for it.
Result<void> StartDetached(const std::string& path, const std::vector<std::string>& args);

}  // namespace quorvane::utils::cmd
