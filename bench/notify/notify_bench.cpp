// Load test of the notify server on loopback, and the start-up time of the query mode.
//
//   notify_bench <notify_bench_server> [quorvane] [requests] [connections]
//
// The server runs as a separate process so that its resident size can be read before and
// after the load. Each figure is printed with a reference measured in the same run: a
// plain library server with one route, and /bin/true for the process start.
#include <fcntl.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Handed to posix_spawn in runMillis, so the measured programs see the HOME that main sets.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// startServer fills this and stopServer releases it. The two streams own their pipe ends, and
// closing in is also the signal for the server to end.
struct Child {
  pid_t pid = -1;
  FILE* in = nullptr;   // the child's standard input
  FILE* out = nullptr;  // the child's standard output
  int port = 0;
};

// Blocks until the server has printed its port line, so the returned port is known to be bound. A
// server that dies first closes the pipe, fgets fails and the benchmark exits.
Child startServer(const std::string& path, const std::vector<std::string>& args) {
  int toChild[2], fromChild[2];
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) std::exit(1);
  Child child;
  child.pid = ::fork();
  // The child must close its copy of the write end of its own input pipe. If it stayed open, the
  // server would never see end of input and stopServer would wait forever.
  if (child.pid == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  child.in = ::fdopen(toChild[1], "w");
  child.out = ::fdopen(fromChild[0], "r");
  char line[64] = {};
  if (!std::fgets(line, sizeof line, child.out) || std::sscanf(line, "port %d", &child.port) != 1) {
    std::fprintf(stderr, "server did not start\n");
    std::exit(1);
  }
  return child;
}

// Input is closed first, because the server runs until its input ends; waiting before that would
// hang. Its output stays open until it has exited, so a late write does not hit a closed pipe.
void stopServer(Child& child) {
  std::fclose(child.in);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  std::fclose(child.out);
}

// Asks the running server for its count since it started, warm-up included. The flush matters:
// without it the command would sit in the buffer while fgets waits for a reply. Returns -1 if no
// valid reply comes.
long events(Child& child) {
  std::fputs("events\n", child.in);
  std::fflush(child.in);
  long count = -1;
  char line[64] = {};
  if (!std::fgets(line, sizeof line, child.out) || std::sscanf(line, "events %ld", &count) != 1) {
    return -1;
  }
  return count;
}

// Works only while the process is alive. The number follows the six characters of "VmRSS:"; atol
// skips the blanks before it and stops at the unit. Returns -1 if the line is not found.
long rssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

struct Load {
  long ok = 0, failed = 0;
  double seconds = 0;
  // Failed requests count as well, so this is the rate of finished attempts; failures have to be
  // checked separately.
  double perSecond() const { return (ok + failed) / seconds; }
};

// The threads draw request numbers from one shared counter, so a fast connection takes more
// requests than a slow one and ok + failed equals total. All threads are joined before the result
// is read, which also leaves the process single-threaded for the next fork in startServer.
Load load(int port, long total, int connections, bool keepAlive) {
  std::atomic<long> next{0}, ok{0}, failed{0};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(keepAlive);
      client.set_tcp_nodelay(true);
      // A server that stops answering costs a request at most 10 seconds of waiting for data, then
      // counts as a failure.
      client.set_read_timeout(10);
      // The atomic increment hands out each number once. With a total of 3 and two threads, 0, 1
      // and 2 are requests, while 3 and 4 end the threads.
      for (long i; (i = next++) < total;) {
        auto res = client.Get("/notify?page=page-" + std::to_string(i % 16));
        if (res && res->status == 200 && res->body == "notify success.") {
          ++ok;
        } else {
          ++failed;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  Load result;
  result.ok = ok;
  result.failed = failed;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

// Wall time of one run of the program with the arguments, in milliseconds.
double runMillis(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The program's output is discarded so that it neither mixes with the report nor adds terminal
  // time to the measurement.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The 41 runs used in main give index 20, the true middle value.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <notify_bench_server> [quorvane] [requests] [connections]\n",
                 argv[0]);
    return 2;
  }
  const std::string serverPath = argv[1];
  const std::string quorvane = argc > 2 ? argv[2] : "";
  const long requests = argc > 3 ? std::atol(argv[3]) : 20000;
  const int connections = argc > 4 ? std::atoi(argv[4]) : 8;
  // Line buffering shows each result as soon as it is ready, even when the output goes to a file
  // or a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bool pass = true;

  for (const bool keepAlive : {false, true}) {
    const char* mode = keepAlive ? "keep-alive connections" : "one connection per request";
    Child bare = startServer(serverPath, {"bare"});
    // The reference gets the same 500 warm-up requests as the notify server below, so that the
    // ratio compares two warmed servers.
    load(bare.port, 500, connections, keepAlive);
    const Load reference = load(bare.port, requests, connections, keepAlive);
    stopServer(bare);

    Child notify = startServer(serverPath, {});
    load(notify.port, 500, connections, keepAlive);  // warm-up: pool threads, allocator
    // Read after the warm-up, so that growth reflects the load itself and not pools and buffers
    // filled on first use.
    const long before = rssKiB(notify.pid);
    const Load run = load(notify.port, requests, connections, keepAlive);
    const long after = rssKiB(notify.pid);
    const long emitted = events(notify);
    stopServer(notify);

    const double growth = static_cast<double>(after) / before;
    std::printf("notify server, %s, %ld requests from %d connections:\n", mode, requests,
                connections);
    std::printf("  %.0f requests/s (plain library server: %.0f requests/s, ratio %.2f)\n",
                run.perSecond(), reference.perSecond(), run.perSecond() / reference.perSecond());
    // The server's count includes the 500 warm-up requests, which are taken off here to compare
    // with the answered ones.
    std::printf("  answered \"notify success.\": %ld, failed: %ld, events emitted: %ld\n", run.ok,
                run.failed, emitted - 500);
    std::printf("  resident size before %ld KiB, after %ld KiB (x%.3f)\n", before, after, growth);
    // Once false, pass stays false. Growth from 20000 to 21500 KiB is 1.075 and passes, 22500 KiB
    // is 1.125 and fails. The reference ratio and the event count are only printed.
    pass = pass && run.failed == 0 && run.perSecond() >= 2000 && growth <= 1.1;
  }

  if (!quorvane.empty()) {
    namespace fs = std::filesystem;
    // The query mode runs against a home directory of its own, named by process id, so the user's
    // real page list is not touched.
    const fs::path home = fs::temp_directory_path() / ("qv-bench-" + std::to_string(::getpid()));
    fs::create_directories(home / ".quorvane");
    std::string list = "[";
    // Builds 16 pages whose keywords all contain "json", the word queried below. The comma goes
    // before each entry but the first.
    for (int i = 0; i < 16; ++i) {
      list += std::string(i ? "," : "") + R"({"name":"page-)" + std::to_string(i) +
              R"(","title":"Page )" + std::to_string(i) + R"(","keyword":"json, text, k)" +
              std::to_string(i) + R"("})";
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first query starts.
    std::ofstream(home / ".quorvane" / "pages.json") << list << "]";
    ::setenv("HOME", home.c_str(), 1);
    std::vector<double> query, reference;
    // Query and reference alternate, so a change in machine load affects both medians alike.
    for (int i = 0; i < 41; ++i) {
      query.push_back(runMillis(quorvane, {"-s", "-query", "json"}));
      reference.push_back(runMillis("/bin/true", {}));
    }
    fs::remove_all(home);
    const double q = median(query), r = median(reference);
    std::printf("-s -query: median %.1f ms, max %.1f ms (/bin/true: %.1f ms, ratio %.1f)\n", q,
                *std::max_element(query.begin(), query.end()), r, q / r);
    pass = pass && q <= 50;
  }
  std::printf("%s\n", pass ? "targets met" : "targets NOT met");
  return pass ? 0 : 1;
}
