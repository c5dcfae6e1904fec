#include "app/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace quorvane::app {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int quitPipe[2] = {-1, -1};

void onQuitSignal(int) {
  const char byte = 'q';
  [[maybe_unused]] auto n = ::write(quitPipe[1], &byte, 1);
}

}  // namespace

void QuitOnSignals(shell::Shell& shell, std::function<void()> beforeQuit) {
  if (quitPipe[0] < 0 && ::pipe2(quitPipe, O_CLOEXEC) != 0) return;
  std::thread([&shell, beforeQuit = std::move(beforeQuit)] {
    char byte;
    while (::read(quitPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    for (int signum : kSignals) std::signal(signum, SIG_DFL);
    if (beforeQuit) beforeQuit();
    shell.Quit();
  }).detach();
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  ::sigemptyset(&action.sa_mask);
  for (int signum : kSignals) ::sigaction(signum, &action, nullptr);
}

}  // namespace quorvane::app
