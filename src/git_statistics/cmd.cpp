#include "git_statistics/cmd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "utils/cmd/cmd.h"

namespace quorvane::git_statistics {

namespace {

void writeLine(const std::string& line) {
  // One write per line so that lines of concurrent calls never interleave.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string joinArgs(const std::vector<std::string>& args) {
  std::string out = "[";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ' ';
    out += args[i];
  }
  return out + "]";
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The whole content of a file from its start: false with the reason on a read error.
bool readFrom(int fd, std::string& output, std::string& error) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) output.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      output.clear();
      return false;
    }
    if (n == 0) return true;
    output.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

}  // namespace

CancelScope::CancelScope() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelScope::~CancelScope() {
  if (fd_ >= 0) ::close(fd_);
}

void CancelScope::Cancel() {
  std::lock_guard lock(mutex_);
  if (cancelled_) return;
  cancelled_ = true;
  if (fd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
  }
}

bool CancelScope::Cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

std::string lookPath(const std::string& program, std::string* error) {
  if (program.find('/') != std::string::npos) {
    if (isExecutableFile(program)) return program;
    if (error) *error = "exec: \"" + program + "\": not an executable file";
    return "";
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  if (error) *error = "exec: \"" + program + "\": executable file not found in $PATH";
  return "";
}

void reportCmdError(const std::vector<std::string>& args, const std::string& error) {
  writeLine("DEB | cmd exec error: " + joinArgs(args) + " error: " + error);
}

bool runProcess(const std::string& program, const std::string& dir,
                const std::vector<std::string>& args, const CancelScope* cancel,
                std::string& output, std::string& error) {
  output.clear();
  if (cancel && cancel->Cancelled()) {
    error = "signal: killed";
    return false;
  }

  // The output goes to a file in memory, read once the process has ended: git writes a
  // long log to it markedly faster than into a pipe, whose reader it keeps waking.
  int out = ::memfd_create("git-output", MFD_CLOEXEC);
  if (out < 0) {
    error = std::strerror(errno);
    return false;
  }

  utils::cmd::StartOptions options;
  options.input = options.error = utils::cmd::Stream::kNull;
  options.outputFd = out;
  options.dir = dir;
  // A process group of its own, so that a kill also reaches anything git starts.
  options.newProcessGroup = true;
  const utils::Result<pid_t> started = utils::cmd::Start(program, args, options);
  if (!started) {
    closeFd(out);
    error = started.error();
    return false;
  }
  const pid_t pid = *started;

  // Waits for the end of the process, or for the cancellation. Without a process
  // descriptor (an old kernel) the wait is plain and cannot be cancelled.
  bool killed = false;
  int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  while (ended >= 0) {
    pollfd fds[2] = {{ended, POLLIN, 0}, {cancel ? cancel->WaitFd() : -1, POLLIN, 0}};
    const int ready = ::poll(fds, cancel ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (cancel && (fds[1].revents & POLLIN)) {
      ::kill(-pid, SIGKILL);
      killed = true;
      break;
    }
    if (fds[0].revents) break;
  }
  closeFd(ended);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!killed && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    const bool read = readFrom(out, output, error);
    closeFd(out);
    return read;
  }
  closeFd(out);

  output.clear();
  if (WIFSIGNALED(status)) {
    error = WTERMSIG(status) == SIGKILL ? "signal: killed"
                                        : std::string("signal: ") + ::strsignal(WTERMSIG(status));
  } else if (WIFEXITED(status)) {
    error = "exit status " + std::to_string(WEXITSTATUS(status));
  } else {
    error = "killed";
  }
  return false;
}

namespace {

// A command started ahead: its thread runs it under a scope of its own and raises
// `done` when it has finished.
struct Ahead {
  std::string dir;
  std::vector<std::string> args;
  CancelScope scope;
  CancelScope done;
  bool ok = false;
  std::string output;
  std::string error;
  std::thread thread;

  ~Ahead() {
    scope.Cancel();
    if (thread.joinable()) thread.join();
  }
};

struct AheadSlot {
  std::mutex mutex;
  std::unique_ptr<Ahead> ahead;
};

AheadSlot& aheadSlot() {
  static AheadSlot slot;
  return slot;
}

// The command started ahead with this folder and these arguments, taken out of the slot.
std::unique_ptr<Ahead> takeAhead(const std::string& dir, const std::vector<std::string>& args) {
  AheadSlot& slot = aheadSlot();
  std::lock_guard lock(slot.mutex);
  if (!slot.ahead || slot.ahead->dir != dir || slot.ahead->args != args) return nullptr;
  return std::move(slot.ahead);
}

}  // namespace

void startCmdAhead(const std::string& dir, const std::vector<std::string>& args) {
  if (args.empty()) return;
  std::string error;
  const std::string program = lookPath(args[0], &error);
  if (program.empty()) return;  // execCmdChannel reports it when the command is used
  auto ahead = std::make_unique<Ahead>();
  ahead->dir = dir;
  ahead->args = args;
  Ahead* a = ahead.get();
  a->thread = std::thread([a, program] {
    a->ok = runProcess(program, a->dir, a->args, &a->scope, a->output, a->error);
    a->done.Cancel();
  });
  std::unique_ptr<Ahead> replaced;
  {
    AheadSlot& slot = aheadSlot();
    std::lock_guard lock(slot.mutex);
    replaced = std::exchange(slot.ahead, std::move(ahead));
  }
  // `replaced` is killed and joined here, outside the lock.
}

std::string execCmdChannel(const std::string& dir, const std::vector<std::string>& args,
                           const CancelScope* cancel) {
  if (args.empty()) return "";
  if (std::unique_ptr<Ahead> ahead = takeAhead(dir, args)) {
    // Wait for it to finish, or kill it when the caller's scope is cancelled first.
    for (;;) {
      pollfd fds[2] = {{ahead->done.WaitFd(), POLLIN, 0},
                       {cancel ? cancel->WaitFd() : -1, POLLIN, 0}};
      if (::poll(fds, cancel ? 2 : 1, -1) < 0 && errno == EINTR) continue;
      if (cancel && (fds[1].revents & POLLIN)) ahead->scope.Cancel();
      break;
    }
    ahead->thread.join();
    if (!ahead->ok) {
      reportCmdError(args, ahead->error);
      return "";
    }
    return std::move(ahead->output);
  }
  std::string error;
  const std::string program = lookPath(args[0], &error);
  if (program.empty()) {
    writeLine(error);
    return "";
  }
  std::string output;
  if (!runProcess(program, dir, args, cancel, output, error)) {
    reportCmdError(args, error);
    return "";
  }
  return output;
}

}  // namespace quorvane::git_statistics
