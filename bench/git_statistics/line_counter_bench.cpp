// The line counter's cost against the git work it cannot avoid.
//
//   line_counter_bench [REPO_DIR] [COMMITS]
//
// Builds (once; an existing REPO_DIR is reused) a synthetic repository of COMMITS
// non-merge commits (default 20000) by 200 identities, then times, in the same run and
// in turns: one raw `git log --numstat` pass with the counter's own format, and the
// line counter for 5 and for 50 authors (some with aliases). Prints the medians and
// the ratios to the raw pass. For contrast it also times one author counted with git's
// own --author filter, the cost that a per-author design pays once per author.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "git_statistics/cmd.h"
#include "git_statistics/commits.h"

using namespace quorvane::git_statistics;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kIdentities = 200;
constexpr int kFiles = 600;

std::string identityName(int i) { return "Developer " + std::to_string(i); }

// Writes the history as one fast-import stream, a commit at a time. The current lines of each file
// stay in memory, because a commit sends the full new content of the files it touches, not a
// difference.
void buildRepository(const std::string& dir, int commits) {
  std::filesystem::create_directories(dir);
  std::string init = "git init -q -b main '" + dir + "'";
  if (std::system(init.c_str()) != 0) throw std::runtime_error("git init failed");
  std::string command = "git -C '" + dir + "' fast-import --quiet";
  FILE* pipe = ::popen(command.c_str(), "w");
  if (!pipe) throw std::runtime_error("cannot start git fast-import");

  // The fixed seed, with plain modulo instead of library distributions, gives the same history for
  // the same commit count, so runs on different machines can be compared.
  std::mt19937 rng(12345);
  const char* exts[] = {"cpp", "h", "ts", "vue", "md", "json", "py", "go"};
  std::vector<std::vector<std::string>> files(kFiles);
  std::vector<std::string> paths(kFiles);
  for (int f = 0; f < kFiles; ++f) {
    // Directory and extension cycle independently: file 8 becomes module8/file8.cpp and file 45
    // becomes module8/file45.json.
    paths[f] = "module" + std::to_string(f % 37) + "/file" + std::to_string(f) + "." + exts[f % 8];
    // Every 50th file gets a name without an extension, for example module13/Makefile50, so the
    // counter meets such paths too.
    if (f % 50 == 0) paths[f] = "module" + std::to_string(f % 37) + "/Makefile" + std::to_string(f);
  }
  long time = 1500000000;
  for (int c = 1; c <= commits; ++c) {
    // Each step adds 600 to 6599 seconds, so commit dates strictly increase along the history.
    time += 600 + static_cast<long>(rng() % 6000);
    const int who = static_cast<int>(rng() % kIdentities);
    std::string text = "commit refs/heads/main\nmark :" + std::to_string(c) + "\n";
    text += "author " + identityName(who) + " <dev" + std::to_string(who) + "@example.com> " +
            std::to_string(time) + " +0000\n";
    text += "committer " + identityName(who) + " <dev" + std::to_string(who) + "@example.com> " +
            std::to_string(time + 30) + " +0000\n";
    const std::string message = "change " + std::to_string(c) + " of the synthetic history";
    // fast-import reads exactly the announced number of bytes after data, so the count must be the
    // message size without the newline that follows it.
    text += "data " + std::to_string(message.size()) + "\n" + message + "\n";
    // Naming the previous mark as the only parent keeps the history linear and free of merges; the
    // first commit has no parent.
    if (c > 1) text += "from :" + std::to_string(c - 1) + "\n";
    const int touched = 1 + static_cast<int>(rng() % 3);
    for (int t = 0; t < touched; ++t) {
      // The same file may be drawn twice in one commit. The later entry then carries both rounds
      // of edits, since they act on the same lines in memory.
      const int f = static_cast<int>(rng() % kFiles);
      auto& lines = files[f];
      const int edits = 1 + static_cast<int>(rng() % 6);
      for (int e = 0; e < edits; ++e) {
        const std::string line =
            "value " + std::to_string(rng() % 100000) + " = compute(" + std::to_string(c) + ");";
        // An empty file can only grow, as there is no line to replace. Otherwise about two edits
        // in three insert a line and the rest overwrite one. The insert position may equal the
        // size, which appends.
        if (lines.empty() || rng() % 3 != 0) {
          lines.insert(lines.begin() + static_cast<long>(rng() % (lines.size() + 1)), line);
        } else {
          lines[rng() % lines.size()] = line;
        }
        // A file that reaches 61 lines loses a random one, so contents, and with them the stream,
        // stay bounded however long the history is.
        if (lines.size() > 60) lines.erase(lines.begin() + static_cast<long>(rng() % lines.size()));
      }
      std::string content;
      for (const auto& l : lines) content += l + "\n";
      text += "M 644 inline " + paths[f] + "\ndata " + std::to_string(content.size()) + "\n" +
              content + "\n";
    }
    text += "\n";
    std::fwrite(text.data(), 1, text.size(), pipe);
  }
  // pclose waits for git to finish and returns its status, so the repository is complete once this
  // check passes.
  if (::pclose(pipe) != 0) throw std::runtime_error("git fast-import failed");
}

// Picks n identities spread evenly over the 200: for n = 5 the step is 40, giving 0, 40, 80, 120
// and 160. n must not exceed 200, or the step becomes 0 and all authors are the same.
std::vector<Author> authors(int n) {
  std::vector<Author> out;
  for (int i = 0; i < n; ++i) {
    // The trailing " <" closes the name, so "Developer 4 <" does not also match "Developer 40 <".
    Author a{identityName(i * (kIdentities / n)) + " <", {}, ""};
    // Every fifth author also has an alias (another identity's e-mail).
    if (i % 5 == 0)
      a.NameAlias.push_back("dev" + std::to_string(i * (kIdentities / n) + 1) + "@example\\.com");
    out.push_back(a);
  }
  return out;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Takes a copy, so the caller's order is kept. The list must not be empty; with an even count the
// upper of the two middle values is returned.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir =
      argc > 1 ? argv[1]
               : (std::filesystem::temp_directory_path() / "quorvane-bench-20000").string();
  const int commits = argc > 2 ? std::stoi(argv[2]) : 20000;
  const int runs = std::getenv("RUNS") ? std::atoi(std::getenv("RUNS")) : 3;
  // Only the presence of .git decides whether to build. With an existing repository COMMITS has no
  // effect, so another size needs another directory.
  if (!std::filesystem::exists(dir + "/.git")) {
    const auto t = Clock::now();
    buildRepository(dir, commits);
    std::cout << "built " << commits << " commits in " << dir << " (" << seconds(Clock::now() - t)
              << " s)\n";
  }

  Options options;
  options.ProjectDir = dir;
  options.Branch = "main";
  CodeInfoOptions raw = options;  // no author: the plain pass that every design needs once
  const auto rawArgs = lineCounterArgs(raw);

  std::vector<double> tRaw, t5, t50;
  std::size_t rawBytes = 0, commits5 = 0, commits50 = 0;
  // Taking the three measurements in turns lets a slow phase of the machine hit all of them, not
  // just one, which keeps the ratios meaningful.
  for (int r = 0; r < runs; ++r) {
    auto t = Clock::now();
    rawBytes = execCmdChannel(dir, rawArgs, nullptr).size();
    tRaw.push_back(seconds(Clock::now() - t));

    options.Authors = authors(5);
    t = Clock::now();
    auto res = run(options, nullptr);
    t5.push_back(seconds(Clock::now() - t));
    // Reset in each round, so the printed count belongs to the last round and is not a sum over
    // the runs.
    commits5 = 0;
    for (const auto& i : res) commits5 += i.Commits ? i.Commits->size() : 0;

    options.Authors = authors(50);
    t = Clock::now();
    res = run(options, nullptr);
    t50.push_back(seconds(Clock::now() - t));
    commits50 = 0;
    for (const auto& i : res) commits50 += i.Commits ? i.Commits->size() : 0;
  }

  CodeInfoOptions one = options;
  // Entry 1 is Developer 40, which has no alias, so this measures a single name. It is timed once,
  // after the rounds above have already read the repository.
  one.author = authors(5)[1];
  auto t = Clock::now();
  getCodeInfo(one, nullptr);
  const double perAuthor = seconds(Clock::now() - t);

  const double raw_ = median(tRaw), five = median(t5), fifty = median(t50);
  std::printf("runs: %d (medians)\n", runs);
  std::printf("raw git log --numstat pass: %.3f s (%zu bytes of output)\n", raw_, rawBytes);
  std::printf("line counter,  5 authors:   %.3f s  = %.2fx the raw pass (%zu commits counted)\n",
              five, five / raw_, commits5);
  std::printf("line counter, 50 authors:   %.3f s  = %.2fx the raw pass (%zu commits counted)\n",
              fifty, fifty / raw_, commits50);
  // The figure for 50 authors is a projection, not a measurement: 0.2 s for one author would print
  // as 10 s.
  std::printf(
      "one author with git's own --author filter: %.3f s (a per-author design: ~%.1f s for 50 "
      "authors run "
      "one after another)\n",
      perAuthor, perAuthor * 50);
  return 0;
}
