// The whole self-update with the real program: a copy of the built executable checks a
// local update server, downloads a package holding a newer build of itself (the same
// program with another version compiled in), replaces its own file and restarts into
// it; the test then finds the new version answering. Analytics go to a local recorder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>

#include "bridge/json.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"
#include "utils/md5/md5.h"
#include "utils_tarzip/archive_maker.h"

using namespace quorvane;
using bridge::Json;
using namespace std::chrono_literals;
using quorvane::testing::ReadFile;
using quorvane::testing::TempDir;
using quorvane::testing::WriteFile;

extern char** environ;

namespace {

// A package holding one file under the given name.
std::string tarOf(const std::string& name, const std::string& content) {
  quorvane::testing::TarEntry entry;
  entry.name = name;
  entry.content = content;
  return quorvane::testing::MakeTar({entry});
}

// Reads lines from a pipe with a deadline.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // The next line matching the pattern, or "" when none came in time.
  std::string waitFor(const std::regex& pattern, std::chrono::seconds timeout = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      for (std::size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        all_ += line + "\n";
        if (std::regex_search(line, pattern)) return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
      char chunk[4096];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  const std::string& seen() const { return all_; }

 private:
  int fd_;
  std::string buffer_, all_;
};

struct Instance {
  std::string base, token;
};

Instance parseServing(const std::string& line) {
  std::smatch m;
  static const std::regex re("serving (http://127\\.0\\.0\\.1:[0-9]+)/\\?token=([A-Za-z0-9]+)");
  if (!std::regex_search(line, m, re)) return {};
  return {m[1], m[2]};
}

Json callBridge(const Instance& at, const std::string& pkg, const std::string& type,
                const std::string& method, const Json& args = Json::array()) {
  httplib::Client client(at.base);
  client.set_read_timeout(60, 0);
  Json envelope = {{"id", 1}, {"pkg", pkg}, {"type", type}, {"method", method}, {"args", args}};
  auto res = client.Post("/_bridge/call", {{"X-Bridge-Token", at.token}}, envelope.dump(),
                         "application/json");
  if (!res || res->status != 200) return Json();
  Json reply = Json::parse(res->body, nullptr, false);
  return reply.is_object() && reply.contains("result") ? reply["result"] : Json();
}

// The executable with another version of the same length compiled into its default
// document (every copy of the document's text is changed: debug sections hold one too).
std::string withVersion(std::string program, const std::string& from, const std::string& to) {
  const std::string needle = "\"version\": \"" + from + "\"";
  const std::string replacement = "\"version\": \"" + to + "\"";
  std::size_t count = 0;
  for (std::size_t at = program.find(needle); at != std::string::npos;
       at = program.find(needle, at + 1)) {
    program.replace(at, needle.size(), replacement);
    ++count;
  }
  return count ? program : "";
}

TEST(SelfUpdate, ACopyOfTheProgramUpdatesItselfAndRestartsIntoTheNewVersion) {
  TempDir dir;
  const std::string exe = dir / "bin/quorvane";
  const std::string original = ReadFile(QUORVANE_EXECUTABLE);
  ASSERT_FALSE(original.empty());
  WriteFile(exe, original);
  ::chmod(exe.c_str(), 0755);

  const std::string running = QUORVANE_VERSION_TEXT;
  std::string next = running;
  for (char& c : next)
    if (c != '.') c = '9';
  const std::string newer = withVersion(original, running, next);
  ASSERT_FALSE(newer.empty()) << "version text not found in the executable";
  WriteFile(dir / "newer", newer);
  const std::string md5 = utils::md5::Md5(dir / "newer");
  const std::string package = tarOf("/quorvane", newer);

  quorvane::testing::LocalHttpServer server;
  std::mutex mu;
  std::vector<std::string> analytics;
  std::string manifest;
  server.server().Get("/app.json", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(manifest, "application/json");
  });
  server.server().Get("/binaries/quorvane.tar.gz",
                      [&](const httplib::Request&, httplib::Response& res) {
                        res.set_content(package, "application/gzip");
                      });
  auto record = [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mu);
    analytics.push_back(req.path + " " + req.body);
    res.set_content("1", "text/plain");
  };
  server.server().Post("/track", record);
  server.server().Post("/engage", record);
  server.Start();
  manifest = Json{{"version", next},
                  {"update",
                   {{"binaries",
                     {{"linux_amd64",
                       {{"url", server.url("/binaries/quorvane.tar.gz")},
                        {"byteLength", package.size()},
                        {"md5", md5}}},
                      {"linux_arm64",
                       {{"url", server.url("/binaries/quorvane.tar.gz")},
                        {"byteLength", package.size()},
                        {"md5", md5}}}}}}}}
                 .dump();

  // Start the copy in browser mode with its own home folder and ports.
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    if (kv.rfind("DISPLAY=", 0) == 0 || kv.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
    // The test command points the program's outside services at a closed port; the copy
    // must use this test's servers instead, and the first of two equal names would win.
    if (kv.rfind("QUORVANE_", 0) == 0) continue;
    envStore.push_back(kv);
  }
  const std::string home = dir / "home";
  std::filesystem::create_directories(home);
  envStore.push_back("HOME=" + home);
  envStore.push_back("QUORVANE_SHELL=browser");
  envStore.push_back("QUORVANE_LISTEN=127.0.0.1:0");
  envStore.push_back("QUORVANE_NOTIFY_PORT=" + std::to_string(server.port() + 1));
  envStore.push_back("QUORVANE_UPDATE_BASE=" + server.url(""));
  envStore.push_back("QUORVANE_ANALYTICS_URL=" + server.url(""));
  // The quit event may take longer than the usual bound to leave on a loaded machine.
  envStore.push_back("QUORVANE_QUIT_BUDGET_MS=20000");
  std::vector<char*> envp;
  for (auto& kv : envStore) envp.push_back(kv.data());
  envp.push_back(nullptr);
  std::string arg0 = exe;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  LineReader lines(out[0]);

  Instance first = parseServing(lines.waitFor(std::regex("^serving ")));
  ASSERT_FALSE(first.token.empty()) << lines.seen();
  EXPECT_EQ(callBridge(first, "config", "Manager", "Get")["version"], running);

  Json check = callBridge(first, "update", "Updater", "CheckUpdate");
  ASSERT_EQ(check["hasUpdate"], true) << check.dump();
  ASSERT_EQ(check["version"], next);
  callBridge(first, "update", "Updater", "Update", Json::array({check["conf"]["update"]}));
  Json progress = callBridge(first, "update", "Updater", "QueryProgress");
  EXPECT_EQ(progress["finished"], true) << progress.dump();
  EXPECT_EQ(progress["errorMsg"], "") << progress.dump();
  EXPECT_EQ(ReadFile(exe + ".tmp"), newer);

  // Restart: the first process ends with status 0 and a successor serves again.
  callBridge(first, "update", "Updater", "ReplaceAndRestart");
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  Instance second = parseServing(lines.waitFor(std::regex("^serving ")));
  ASSERT_FALSE(second.token.empty()) << lines.seen();
  EXPECT_NE(second.token, first.token);
  EXPECT_EQ(callBridge(second, "config", "Manager", "Get")["version"], next);
  EXPECT_EQ(ReadFile(exe), newer);
  EXPECT_FALSE(std::filesystem::exists(exe + ".tmp"));
  const auto entries = std::distance(std::filesystem::directory_iterator(dir / "bin"), {});
  EXPECT_EQ(entries, 1) << "only the executable stays";

  // Quitting sends "退出应用".
  callBridge(second, "app", "App", "QuitApp");
  lines.waitFor(std::regex("^$never"), 15s);  // until the successor's output ends
  ::close(out[0]);
  std::lock_guard lock(mu);
  std::string all;
  for (const auto& a : analytics) all += a + "\n";
  EXPECT_NE(all.find("/engage"), std::string::npos) << all;
  EXPECT_NE(all.find("退出应用"), std::string::npos) << all;
}

}  // namespace
