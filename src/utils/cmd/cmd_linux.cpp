/*
 * Starts child processes through posix_spawn: the options become a list of file actions and a set
 * of attributes, which take effect in the child before the executable runs. The detached form only
 * fills in options and uses the same start.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <cstring>

#include "utils/cmd/cmd.h"

extern char** environ;

namespace quorvane::utils::cmd {

namespace {

// kInherit adds no action, so the descriptor reaches the child as it is.
void setStream(posix_spawn_file_actions_t& actions, int fd, Stream stream) {
  if (stream == Stream::kNull) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
}

}  // namespace

Result<pid_t> Start(const std::string& path, const std::vector<std::string>& argv,
                    const StartOptions& options) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // These pointers borrow from the strings in argv, which outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  setStream(actions, 0, options.input);
  if (options.outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.outputFd, 1);
  } else {
    setStream(actions, 1, options.output);
  }
  setStream(actions, 2, options.error);
  // File actions run in the order they were added, so outputFd is already copied to 1 before it is
  // closed here.
  if (options.closeInherited) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // A relative executable path is looked up from this folder, since the change happens before the
  // exec.
  if (!options.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.dir.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGDEF;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  if (options.newSession) flags |= POSIX_SPAWN_SETSID;
  if (options.newProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 stands for the child's own pid.
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = -1;
  // posix_spawn returns the error number itself, so the texts below use rc and not errno.
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc == 0) return pid;
  if (!options.dir.empty()) return Fail("chdir " + options.dir + ": " + std::strerror(rc));
  return Fail("fork/exec " + path + ": " + std::strerror(rc));
}

Result<void> StartDetached(const std::string& path, const std::vector<std::string>& args) {
  // The child sees the path as argv[0]; args holds only what follows it.
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  StartOptions options;
  options.input = options.output = options.error = Stream::kNull;
  options.newSession = true;
  auto started = Start(path, argv, options);
  if (!started) return Fail(started.error());
  return {};
}

}  // namespace quorvane::utils::cmd
