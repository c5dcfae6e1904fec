#include "app/quit_signals.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace quorvane::app {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int quitPipe[2] = {-1, -1};
// The shell a signal quits, until it is released; held while a signal is handled.
std::mutex quitMu;
shell::Shell* quitShell = nullptr;

void onQuitSignal(int) {
  const char byte = 'q';
  [[maybe_unused]] auto n = ::write(quitPipe[1], &byte, 1);
}

}  // namespace

void EndProcessWithin(std::chrono::milliseconds limit) {
  static std::atomic<bool> armed{false};
  if (armed.exchange(true)) return;
  try {
    // Detached and touching nothing but system calls: the process may be running its exit
    // (static destructors) when the thread wakes.
    std::thread([limit] {
      std::this_thread::sleep_for(limit);
      const std::string line = "quorvane: quitting took longer than " +
                               std::to_string(limit.count()) +
                               " ms (a call still running); ending now\n";
      [[maybe_unused]] auto n = ::write(STDERR_FILENO, line.data(), line.size());
      // The exit system call itself: it ends every thread at once, and a thread checker
      // does not take the stuck call's thread for a leak as it does at _exit.
      ::syscall(SYS_exit_group, 0);
    }).detach();
  } catch (const std::system_error&) {
    // No thread for the deadline: the quit goes on without one.
  }
}

void QuitOnSignals(shell::Shell& shell, std::function<void()> beforeQuit) {
  if (quitPipe[0] < 0 && ::pipe2(quitPipe, O_CLOEXEC) != 0) return;
  {
    std::lock_guard lock(quitMu);
    quitShell = &shell;
  }
  std::thread([beforeQuit = std::move(beforeQuit)] {
    char byte;
    while (::read(quitPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    for (int signum : kSignals) std::signal(signum, SIG_DFL);
    EndProcessWithin();
    std::lock_guard lock(quitMu);
    if (!quitShell) return;  // the shell has gone; the program is ending anyway
    if (beforeQuit) beforeQuit();
    quitShell->Quit();
  }).detach();
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  ::sigemptyset(&action.sa_mask);
  for (int signum : kSignals) ::sigaction(signum, &action, nullptr);
}

void ReleaseQuitSignals() {
  std::lock_guard lock(quitMu);
  quitShell = nullptr;
}

}  // namespace quorvane::app
