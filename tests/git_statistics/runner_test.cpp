// The git runner: argument lists, the diagnostic line, and kill + reap on cancellation.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "git_statistics/cmd.h"
#include "git_statistics/repo.h"

namespace quorvane::git_statistics {
namespace {

using quorvane::testing::ReadFile;
using quorvane::testing::TempDir;

bool processGone(int pid) {
  // Gone, or a zombie left to its new parent; either way nothing runs any more.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  // The state letter stands two characters after the last ")", as a program name may contain one
  // too. A line too short to hold it counts as still running, so a damaged read cannot pass for an
  // ended process.
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

TEST(Runner, ArgumentsReachTheProgramUnchangedAndOutputIsReturned) {
  TempDir dir;
  // Blanks, quotes and shell characters stay inside their argument.
  const std::string out =
      execCmdChannel(dir.path(), {"printf", "%s|", "a b", "$(id)", "'\";", ""}, nullptr);
  // printf repeats its format for each argument, so every bar closes one. The second of the two
  // bars at the end belongs to the empty argument, which must not get lost.
  EXPECT_EQ(out, "a b|$(id)|'\";||");
  // The command runs in the given folder, and its output comes back with the final newline.
  EXPECT_EQ(execCmdChannel(dir.path(), {"pwd"}, nullptr), dir.path() + "\n");
}

TEST(Runner, FailuresWriteOneDiagnosticLineAndReturnEmpty) {
  TempDir dir;
  ::testing::internal::CaptureStdout();
  // Output printed before a failing exit is dropped, so callers never see half a result.
  EXPECT_EQ(execCmdChannel(dir.path(), {"sh", "-c", "echo partial; exit 3"}, nullptr), "");
  EXPECT_EQ(execCmdChannel(dir.path(), {"git", "log", "main"}, nullptr), "");
  EXPECT_EQ(execCmdChannel(dir.path(), {"no-such-program-quorvane"}, nullptr), "");
  // The folder is at fault here, not git, and the message names the failed chdir.
  EXPECT_EQ(execCmdChannel(dir / "missing", {"git", "status"}, nullptr), "");
  const std::string printed = ::testing::internal::GetCapturedStdout();
  // The whole text is compared, so wording and order are both fixed. Arguments are joined by
  // blanks without quotes, and a program that is not found gets a line of its own form.
  EXPECT_EQ(printed,
            "DEB | cmd exec error: [sh -c echo partial; exit 3] error: exit status 3\n"
            "DEB | cmd exec error: [git log main] error: exit status 128\n"
            "exec: \"no-such-program-quorvane\": executable file not found in $PATH\n"
            "DEB | cmd exec error: [git status] error: chdir " +
                (dir / "missing") + ": No such file or directory\n");
}

TEST(Runner, CancellingKillsTheProcessGroupAndReapsItPromptly) {
  TempDir dir;
  CancelScope scope;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    scope.Cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  ::testing::internal::CaptureStdout();
  // The background sleep inherits the shell's output. If the kill reached only the shell, sleep
  // would hold that output open and a reader waiting for its end could hang for up to 30 seconds.
  const std::string out = execCmdChannel(
      dir.path(), {"sh", "-c", "echo $$ > pids; sleep 30 & echo $! >> pids; echo early; wait"},
      &scope);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  canceller.join();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(out, "");  // what the process had printed is dropped
  EXPECT_NE(printed.find("error: signal: killed"), std::string::npos) << printed;
  // Well above the 300 ms before the cancel and well below the 30 seconds of sleep.
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  // The shell wrote its own pid first and that of its child second.
  std::istringstream pids(ReadFile(dir / "pids"));
  int shell = 0, sleeper = 0;
  pids >> shell >> sleeper;
  // A pid left at 0 has no entry in /proc and would look like an ended process, so the checks
  // below would pass without meaning anything.
  ASSERT_GT(shell, 0);
  ASSERT_GT(sleeper, 0);
  // The kill reaches the background child asynchronously: give it a moment to end.
  auto goneSoon = [](int pid) {
    for (int i = 0; i < 300 && !processGone(pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return processGone(pid);
  };
  EXPECT_TRUE(goneSoon(shell));
  EXPECT_TRUE(goneSoon(sleeper));

  // A scope that is already cancelled starts nothing.
  ::testing::internal::CaptureStdout();
  // Cancelling is permanent for a scope. The missing marker file shows that the command did not
  // run even briefly.
  EXPECT_EQ(execCmdChannel(dir.path(), {"sh", "-c", "echo started > marker"}, &scope), "");
  ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(std::filesystem::exists(dir / "marker"));
}

TEST(Runner, ACommandStartedAheadIsTakenOnceByTheSameCommand) {
  TempDir dir;
  // Leaves its pid both in a file and in its output, so each output can be traced to one run.
  const std::vector<std::string> command{"sh", "-c", "echo $$ >> runs; echo $$"};
  startCmdAhead(dir.path(), command);
  // Another command, or the same one in another folder, runs on its own.
  EXPECT_EQ(execCmdChannel(dir.path(), {"echo", "other"}, nullptr), "other\n");
  EXPECT_EQ(execCmdChannel(dir.path() + "/", command, nullptr).empty(), false);
  const std::string ahead = execCmdChannel(dir.path(), command, nullptr);
  // The command started ahead has been used up by the call before, so this one starts a new
  // process and prints another pid.
  const std::string again = execCmdChannel(dir.path(), command, nullptr);
  EXPECT_NE(ahead, again);
  // Three runs in all: the one started ahead was not run a second time.
  std::istringstream runs(ReadFile(dir / "runs"));
  std::vector<std::string> pids;
  // getline removes the newline; it is put back to match the raw output in `ahead`.
  for (std::string pid; std::getline(runs, pid);) pids.push_back(pid + "\n");
  // One run started ahead, one for the folder with the slash and one for `again`. If the prepared
  // run had not been taken there would be four.
  ASSERT_EQ(pids.size(), 3u);
  EXPECT_NE(std::find(pids.begin(), pids.end(), ahead), pids.end());
}

TEST(Runner, ACommandStartedAheadIsKilledWhenItsTakerIsCancelledOrANewerOneStarts) {
  TempDir dir;
  // Waits up to 3 seconds for the file that a command writes at its start.
  auto pidIn = [&](const char* name) {
    for (int i = 0; i < 300 && !std::filesystem::exists(dir / name); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::atoi(ReadFile(dir / name).c_str());
  };
  auto goneSoon = [](int pid) {
    for (int i = 0; i < 300 && !processGone(pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return processGone(pid);
  };

  const std::vector<std::string> waited{"sh", "-c", "echo $$ > waited; exec sleep 30"};
  startCmdAhead(dir.path(), waited);
  CancelScope scope;
  std::thread canceller([&] {
    // Waits until the command has really started, so that the cancel hits a running process.
    pidIn("waited");
    scope.Cancel();
  });
  ::testing::internal::CaptureStdout();
  // The command was started without a scope. Taking it over must place it under the taker's scope,
  // or this call would last the full 30 seconds.
  EXPECT_EQ(execCmdChannel(dir.path(), waited, &scope), "");
  const std::string printed = ::testing::internal::GetCapturedStdout();
  canceller.join();
  EXPECT_NE(printed.find("error: signal: killed"), std::string::npos) << printed;
  EXPECT_TRUE(goneSoon(pidIn("waited")));

  startCmdAhead(dir.path(), {"sh", "-c", "echo $$ > replaced; exec sleep 30"});
  // Read before the next start, since the command might otherwise be killed before it has written
  // its pid.
  const int replaced = pidIn("replaced");
  startCmdAhead(dir.path(), {"echo", "newer"});
  // Nobody took this command; the newer start alone has to end it.
  EXPECT_TRUE(goneSoon(replaced));
  EXPECT_EQ(execCmdChannel(dir.path(), {"echo", "newer"}, nullptr), "newer\n");
}

}  // namespace
}  // namespace quorvane::git_statistics
