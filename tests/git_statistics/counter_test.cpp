// The line counter: the numstat parser and filters, the one-pass count against git's
// own per-author filtering, and cancellation.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "git_statistics/commits.h"
#include "git_statistics/repo.h"
#include "git_statistics/statistics.h"

namespace quorvane::git_statistics {
namespace {

using quorvane::testing::FastImport;
using quorvane::testing::Lines;
using quorvane::testing::Move;
using quorvane::testing::Put;
using quorvane::testing::Repo;

// Input in the shape the parser reads: an @commits line with tab-separated date, subject and hash,
// then numstat rows of added, removed and path. It mixes the awkward rows on purpose: dashes for a
// binary file, a rename in braces, a file without extension, an upper-case extension, a number
// that does not parse and a blank line. Both parser tests share it, so a changed row shifts the
// expected values in each.
const std::string kLog =
    "@commits\t2024-03-05 14:07:09\tfirst\th1\n"
    "3\t1\tsrc/a.js\n"
    "-\t-\timg/logo.png\n"
    "2\t0\tdir/{old.js => new.js}\n"
    "5\t5\tMakefile\n"
    "1\t0\tsrcgen/x.js\n"
    "4\t2\tlib/b.JS\n"
    "7x\t1\tlib/c.js\n"
    "\n"
    "@commits\t2024-03-04 10:00:00\tonly ignored files\th2\n"
    "9\t9\tsrc/z.js\n"
    "@commits\t2024-03-03 10:00:00\tsubject\twith a tab\th3\n";

TEST(Parser, FilesExtensionsAndTotals) {
  CodeInfoOptions options;
  // With this prefix src/a.js and srcgen/x.js drop out of h1 and src/z.js out of h2. A commit that
  // loses its last file this way must still be listed, with no files.
  options.IgnoreDirs = {"src"};  // a plain prefix: srcgen/ goes too
  const Author who{"A", {}, "a@x"};
  const CodeInfo info = parseCodeInfo(who, kLog, options);
  ASSERT_TRUE(info.Commits && info.langCounter);
  // Expected rows of h1, in log order. The dashes of the binary file become 0 and 0, and "7x" is
  // not a number, so it counts as 0 while the 1 next to it is kept.
  const std::vector<FileStat> first{{0, 0, "img/logo.png", "png"},
                                    {2, 0, "dir/{old.js => new.js}", "js"},
                                    {5, 5, "Makefile", ""},
                                    {4, 2, "lib/b.JS", "JS"},
                                    {0, 1, "lib/c.js", "js"}};
  ASSERT_EQ(info.Commits->size(), 3u);
  EXPECT_EQ((*info.Commits)[0], (Commit{"h1", "first", "2024-03-05 14:07:09", first}));
  EXPECT_EQ((*info.Commits)[1], (Commit{"h2", "only ignored files", "2024-03-04 10:00:00", {}}));
  // The subject itself holds a tab, so the hash has to be taken from the last field and everything
  // between date and hash belongs to the subject.
  EXPECT_EQ((*info.Commits)[2], (Commit{"h3", "subject\twith a tab", "2024-03-03 10:00:00", {}}));
  // Sum over the kept rows: 0 + 2 + 5 + 4 + 0 = 11 added, and 0 + 0 + 5 + 2 + 1 = 8 removed.
  EXPECT_EQ(info.Added, 11);
  EXPECT_EQ(info.Removed, 8);
  // Makefile counts in the totals but has no extension row.
  const std::vector<LangCounter> langs{{"JS", 4, 2}, {"js", 2, 1}, {"png", 0, 0}};
  // Extensions are told apart by case, so lib/b.JS has its own row. The js row joins the rename
  // (2, 0) and lib/c.js (0, 1) into 2 and 1.
  EXPECT_EQ(*info.langCounter, langs);

  // Empty output means no commits at all. Both lists are then absent rather than empty, which is
  // how callers tell "nothing found" from commits without files.
  EXPECT_EQ(parseCodeInfo(who, "", options), (CodeInfo{who, 0, 0, std::nullopt, std::nullopt}));
}

// Suffixes are compared with the end of the raw path, case included. When both lists are given a
// path must pass both: in the third case lib/c.js fits "js" but is dropped by "c.js".
TEST(Parser, SuffixFilters) {
  struct Case {
    std::vector<std::string> include, ignore;
    std::vector<std::string> counted;
  } cases[] = {
      // the rename form ends in "}", so "js" does not take it
      {{"js"}, {}, {"src/a.js", "srcgen/x.js", "lib/c.js", "src/z.js"}},
      {{}, {".js", "png"}, {"dir/{old.js => new.js}", "Makefile", "lib/b.JS"}},
      {{"js", "JS"}, {"c.js"}, {"src/a.js", "srcgen/x.js", "lib/b.JS", "src/z.js"}},
      {{""},
       {},
       {"src/a.js", "img/logo.png", "dir/{old.js => new.js}", "Makefile", "srcgen/x.js", "lib/b.JS",
        "lib/c.js", "src/z.js"}},
  };
  for (const auto& c : cases) {
    // No directories are ignored here, so the src/ and srcgen/ files missing from the previous
    // test appear again.
    CodeInfoOptions options;
    options.IncludeSuffix = c.include;
    options.IgnoreSuffix = c.ignore;
    const CodeInfo info = parseCodeInfo({"A", {}, ""}, kLog, options);
    std::vector<std::string> counted;
    // Paths are gathered across commits in log order, so the comparison covers order as well as
    // selection. The list is present because filters remove files and never the commits around
    // them.
    for (const auto& commit : *info.Commits) {
      for (const auto& f : commit.FileStats) counted.push_back(f.Path);
    }
    EXPECT_EQ(counted, c.counted);
  }
  // Only a dot in the last path component counts, with both slash and backslash as separators: the
  // ".c" of the folder b.c is no extension of Makefile.
  EXPECT_EQ(extensionOf("a/b.c/Makefile"), "");
  EXPECT_EQ(extensionOf("win\\x.y\\z"), "");
  // A rename shown in braces gets the extension of its new name, without the closing brace.
  EXPECT_EQ(extensionOf("{a.py => b.rb}"), "rb");
  EXPECT_EQ(extensionOf(".gitignore"), "gitignore");
  EXPECT_EQ(extensionOf("a."), "");
}

// Identities and commits that stress the matching rules: aliases, overlapping
// patterns, regular-expression characters, CJK names, e-mail matches, a mailmap entry,
// merges, renames, binaries, and author dates that differ from committer dates.
void importStressRepo(Repo& repo) {
  // Times below are written as day offsets from t0. Day 130 is in May 2023, day 190 in July 2023
  // and day 400 in February 2024, which puts them on different sides of the bounds used later.
  const long day = 86400;
  const long t0 = 1672531200;  // 2023-01-01
  FastImport fi;
  int m = fi.Commit(
      "refs/heads/main", "Alice Wong <alice@corp.com>", t0 + 10 * day, t0 + 10 * day, "init",
      Put("src/app.js", Lines(20)) + Put("README.md", Lines(3)) + Put("Makefile", Lines(2)));
  // The PNG content contains a NUL byte, which makes git report the file as binary. The explicit
  // length of 7 is needed because a plain C string would end at that byte.
  fi.Commit("refs/heads/main", "alice <alice.w@home.org>", t0 + 40 * day, t0 + 40 * day, "tweak",
            Put("src/app.js", Lines(25)) + Put("logo.png", std::string("\x89PNG\0\1\2", 7)));
  // Git's date limits look at the committer date. This commit, written in May but committed in
  // July, lies inside a range starting in June, while the next one lies outside a range ending in
  // December.
  fi.Commit("refs/heads/main", "Alan Turing <alan@corp.com>", t0 + 130 * day, t0 + 190 * day,
            "author before, committer inside", Put("lib/turing.py", Lines(30)));
  fi.Commit("refs/heads/main", "axb+c <weird@x.org>", t0 + 200 * day, t0 + 400 * day,
            "author inside, committer after", Put("lib/w.c", Lines(4)));
  fi.Commit("refs/heads/main", "张三 <zhang@corp.com>", t0 + 210 * day, t0 + 210 * day, "中文 提交",
            Move("lib/turing.py", "lib/enigma.py") + Put("docs/说明.txt", Lines(5, "字")));
  fi.Commit("refs/heads/main", "ab+c <plain@x.org>", t0 + 220 * day, t0 + 220 * day, "no dot",
            Put("src/app.js", Lines(22)));
  // This mark is both the tip of main at this point and the start of the side branch, so the later
  // merge has two real parents.
  const int side = m = fi.Commit("refs/heads/main", "Bob <bob@corp.com>", t0 + 230 * day,
                                 t0 + 230 * day, "bob's", Put("src/bob.ts", Lines(8)));
  fi.Reset("refs/heads/side", side);
  const int sideTip =
      fi.Commit("refs/heads/side", "Mallory <mallory@evil.org>", t0 + 240 * day, t0 + 240 * day,
                "mapped to bob", Put("src/m.ts", Lines(6)) + Move("src/app.js", "src/main.js"));
  // The merge brings no changes of its own, and its second parent is the side tip. It is the one
  // commit of the eleven that a count without merges leaves out.
  fi.Commit("refs/heads/main", "Alice Wong <alice@corp.com>", t0 + 250 * day, t0 + 250 * day,
            "merge side", "", sideTip);
  fi.Commit("refs/heads/main", "Carol <carol@corp.com>", t0 + 300 * day, t0 + 300 * day,
            "same subject", Put("srcgen/gen.go", Lines(12)));
  // Repeats the author and subject of the commit before it, so the two can only be told apart by
  // hash. Cutting gen.go from 12 lines to 3 gives 9 removed and none added.
  fi.Commit("refs/heads/main", "Carol <carol@corp.com>", t0 + 310 * day, t0 + 310 * day,
            "same subject", Put("srcgen/gen.go", Lines(3)) + Put("web/x.vue", Lines(9)));
  (void)m;
  repo.Import(fi);
  quorvane::testing::WriteFile(repo.temp("mailmap"),
                               "Bob <bob@corp.com> Mallory <mallory@evil.org>\n");
  // The mailmap file lies beside the work tree and is found through this setting. It turns Mallory
  // into Bob before authors are matched.
  repo.Git("config mailmap.file " + quorvane::testing::Quote(repo.temp("mailmap")));
}

// The test below addresses these entries by index, so new ones belong at the end. Name and aliases
// are alternatives: a commit counts for an entry when one of them matches.
std::vector<Author> stressAuthors() {
  return {
      {"Alice Wong", {"alice"}, ""},  // alias overlapping the name
      {"Al", {}, ""},                 // overlaps Alice and Alan
      {"a.b+c", {}, ""},              // "." and "+" of a basic regular expression
      {"a\\(", {}, ""},               // invalid pattern: git refuses it
      {"张.", {}, ""},                // CJK, "." takes one whole character
      {"@corp\\.com>$", {}, ""},      // e-mail match, anchored at the end of "Name <email>"
      {"Bob", {}, ""},                // also Mallory, through the mailmap
      {"Mallory", {}, ""},            // matched only without the mailmap
      {"^alice", {"ALICE"}, ""},      // case-sensitive
      {"", {"nobody-at-all"}, ""},    // empty name: the alias alone
      {"", {}, ""},                   // no pattern at all: every commit
      {"Carol", {"Carol"}, ""},       // a duplicated pattern counts a commit once
  };
}

// Counts the same options in three ways: one pass for all authors, one pass without lists, and one
// getCodeInfo call per author as the reference. Results are compared by index, so countAuthors has
// to keep the order of options.Authors. Google Test allows one stdout capture at a time, so
// callers must not hold one.
void expectSameAsPerAuthorGit(const Options& options, const std::string& what) {
  ::testing::internal::CaptureStdout();
  const auto onePass = countAuthors(options, nullptr);
  // The false asks for totals without commit details.
  const auto counts = countAuthors(options, nullptr, false);
  std::vector<CodeInfo> perAuthor;
  for (const auto& a : options.Authors) {
    CodeInfoOptions one = options;
    one.author = a;
    perAuthor.push_back(getCodeInfo(one, nullptr));
  }
  ::testing::internal::GetCapturedStdout();
  // Stops here when the sizes differ, because the loop indexes both vectors with the same i.
  ASSERT_EQ(onePass.size(), perAuthor.size());
  for (std::size_t i = 0; i < onePass.size(); ++i) {
    EXPECT_EQ(onePass[i], perAuthor[i])
        << what << ": author " << i << " \"" << options.Authors[i].Name << "\"";
    // Without lists: the same totals, and as many (empty) commits.
    CodeInfo withoutLists = perAuthor[i];
    // Keeps the number of commits but blanks hash, subject, date and files: a list of 2 becomes 2
    // default Commit values. An absent list stays absent.
    if (withoutLists.Commits) withoutLists.Commits->assign(withoutLists.Commits->size(), Commit{});
    EXPECT_EQ(counts[i], withoutLists) << what << ": counts of author " << i;
  }
}

TEST(OnePassCount, SameAsGitsOwnAuthorFilter) {
  Repo repo;
  importStressRepo(repo);
  Options all;
  all.ProjectDir = repo.path();
  all.Branch = "main";
  all.Authors = stressAuthors();

  Options bounded = all;
  bounded.Since = "2023-06-01";
  bounded.Until = "2023-12-31";
  bounded.IgnoreDirs = {"srcgen"};
  bounded.IgnoreSuffix = {".md"};

  Options included = all;
  // The rename of turing.py is shown as "lib/{turing.py => enigma.py}", so only a suffix that
  // includes the brace selects it.
  included.IncludeSuffix = {"js", "py}"};

  expectSameAsPerAuthorGit(all, "whole history");
  expectSameAsPerAuthorGit(bounded, "date bounds and ignores");
  expectSameAsPerAuthorGit(included, "include suffixes");

  // The comparison is not vacuous: the rules really select different commits.
  ::testing::internal::CaptureStdout();
  const auto results = countAuthors(all, nullptr);
  ::testing::internal::GetCapturedStdout();
  // An absent list gives 0 here, so the entries that should find nothing are checked with
  // has_value instead.
  auto commits = [&](std::size_t i) { return results[i].Commits ? results[i].Commits->size() : 0; };
  EXPECT_EQ(commits(0), 2u);  // Alice Wong (her merge is left out) and alice
  EXPECT_EQ(commits(1), 2u);  // Alice Wong and Alan; "Al" does not take "alice"
  EXPECT_EQ(commits(2), 1u);  // axb+c, not ab+c
  EXPECT_FALSE(results[3].Commits.has_value());
  EXPECT_EQ(commits(4), 1u);
  EXPECT_EQ(commits(6), 2u);  // Bob and Mallory
  // The mailmap has already renamed her commit to Bob, so her own name finds nothing.
  EXPECT_FALSE(results[7].Commits.has_value());
  EXPECT_EQ(commits(8), 1u);
  EXPECT_FALSE(results[9].Commits.has_value());
  // All eleven commits of main and its merged side branch, less the merge.
  EXPECT_EQ(commits(10), 11u - 1u);
  EXPECT_EQ(commits(11), 2u);

  // Other configured pattern kinds and the mailmap switched off.
  repo.Git("config grep.patternType extended");
  // In extended syntax "a\(" is valid and means a literal parenthesis, and the plus in "a.b+c"
  // repeats the b, so that entry no longer matches axb+c.
  expectSameAsPerAuthorGit(all, "extended patterns");
  repo.Git("config grep.patternType fixed");
  // As fixed strings, dots, carets and dollar signs stand for themselves, so "^alice" stops
  // matching alice.
  expectSameAsPerAuthorGit(all, "fixed patterns");
  repo.Git("config grep.patternType perl");  // counted with git's own filter, author by author
  expectSameAsPerAuthorGit(all, "perl patterns");
  // Back to basic patterns first, so that the last comparison differs from the first one in the
  // mailmap alone.
  repo.Git("config --unset grep.patternType");
  repo.Git("config log.mailmap false");
  expectSameAsPerAuthorGit(all, "without the mailmap");
}

TEST(OnePassCount, SortedResultsAndManyAuthors) {
  Repo repo;
  importStressRepo(repo);
  Options options;
  options.ProjectDir = repo.path();
  options.Branch = "main";
  // None of these 500 names occurs in the repository. The two real authors are added last, so
  // finding them at the front shows that LineCounter sorts, unlike countAuthors.
  for (int i = 0; i < 500; ++i) options.Authors.push_back({"Person " + std::to_string(i), {}, ""});
  options.Authors.push_back({"Carol", {}, ""});
  options.Authors.push_back({"Bob", {}, ""});
  GitStatistics service;
  const auto results = service.LineCounter(options);
  ASSERT_EQ(results.size(), 502u);
  EXPECT_EQ(results[0].author.Name, "Carol");  // 12 + 9 added lines
  // gen.go gives 12 and x.vue 9. Shortening gen.go later adds nothing.
  EXPECT_EQ(results[0].Added, 21);
  EXPECT_EQ(results[1].author.Name, "Bob");  // 8 + 6 + the rename
  EXPECT_FALSE(results[2].Commits.has_value());
  EXPECT_TRUE(service.LineCounter(Options{}).empty());
}

TEST(OnePassCount, ThroughTheBridge) {
  Repo repo;
  importStressRepo(repo);
  bridge::Registry registry;
  GitStatistics service;
  Bind(registry, service);
  const bridge::Json options{
      {"projectDir", repo.path()},
      {"branch", "main"},
      {"since", ""},
      {"until", ""},
      {"ignoreDirs", bridge::Json::array()},
      {"ignoreSuffix", bridge::Json::array()},
      {"includeSuffix", {"vue"}},
      {"authors",
       {{{"name", "Nobody"}, {"nameAlias", bridge::Json::array()}, {"email", "n@x"}},
        {{"name", "Carol"}, {"nameAlias", bridge::Json::array()}, {"email", "c@x"}}}}};
  const auto reply = registry.Call("git_statistics", "GitStatistics", "LineCounter",
                                   bridge::Json::array({options}));
  ASSERT_TRUE(reply.ok) << reply.error;
  ASSERT_EQ(reply.result.size(), 2u);
  const auto& carol = reply.result[0];
  // Comparing the dumped text also fixes the key names and their order: email comes last, not in
  // alphabetical place.
  EXPECT_EQ(carol["author"].dump(), R"({"name":"Carol","nameAlias":[],"email":"c@x"})");
  // Only web/x.vue passes the suffix filter, so the 12 lines of gen.go are missing from the total.
  EXPECT_EQ(carol["added"], 9);
  EXPECT_EQ(carol["langCounter"].dump(), R"([{"lang":"vue","count":9,"remove":0}])");
  ASSERT_EQ(carol["commits"].size(), 2u);
  EXPECT_EQ(carol["commits"][1]["fileStats"].dump(), "[]");  // its files were all filtered out
  // For an author without commits both lists are null, whereas a commit without files above has an
  // empty array.
  EXPECT_EQ(
      reply.result[1].dump(),
      R"({"author":{"name":"Nobody","nameAlias":[],"email":"n@x"},"added":0,"removed":0,"langCounter":null,"commits":null})");

  bridge::Json wrong = options;
  // A string where a list is expected must fail the call, not be taken as a list of one.
  wrong["includeSuffix"] = "vue";
  EXPECT_FALSE(
      registry.Call("git_statistics", "GitStatistics", "LineCounter", bridge::Json::array({wrong}))
          .ok);
  const auto branches = registry.Call("git_statistics", "GitStatistics", "BranchList",
                                      bridge::Json::array({"", repo.path()}));
  ASSERT_TRUE(branches.ok);
  EXPECT_EQ(branches.result, bridge::Json::array());  // no remote called origin
}

// A stand-in for git that never finishes, to cancel counts in flight.
class HangingGit {
 public:
  // Puts a folder with a fake git in front of PATH. This changes the environment of the whole
  // process, so create the object before a count starts and let it live until all counting threads
  // have been joined.
  HangingGit() : oldPath_(std::getenv("PATH")) {
    const std::string bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    // The script notes its pid and then uses exec, so sleep takes over that same pid. Without exec
    // the noted pid would be the shell's and sleep a separate child.
    quorvane::testing::WriteFile(bin + "/git",
                                 "#!/bin/sh\necho $$ >> " + (dir_ / "pids") + "\nexec sleep 30\n");
    std::filesystem::permissions(bin + "/git", std::filesystem::perms::owner_all);
    ::setenv("PATH", (bin + ":" + oldPath_).c_str(), 1);
  }
  // Later tests in this process need the real git again.
  ~HangingGit() { ::setenv("PATH", oldPath_.c_str(), 1); }
  std::vector<int> pids() const {
    std::vector<int> out;
    std::ifstream in(dir_ / "pids");
    // Before the first start the file does not exist; reading then fails at once and the list is
    // empty, so this can be polled.
    for (int p; in >> p;) out.push_back(p);
    return out;
  }

 private:
  quorvane::testing::TempDir dir_;
  std::string oldPath_;
};

// Reads the process state from Linux's /proc. The program name stands in parentheses and may
// itself contain one, hence the search from the right: in "4711 (sleep) S 1" the state letter is
// two characters after the last ")". A zombie no longer runs, and neither does a pid without an
// entry.
bool running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  return line[line.rfind(')') + 2] != 'Z';
}

TEST(Cancel, CancelAndNewerCountsEndTheRunningOneAtOnce) {
  HangingGit git;
  quorvane::testing::TempDir project;
  Options options;
  options.ProjectDir = project.path();
  options.Branch = "main";
  for (int i = 0; i < 9; ++i) options.Authors.push_back({"A" + std::to_string(i), {}, ""});
  GitStatistics service;
  using Clock = std::chrono::steady_clock;
  auto waitForPids = [&](std::size_t n) {
    // Gives up after about 5 seconds instead of blocking the test for good.
    for (int i = 0; i < 500 && git.pids().size() < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };

  ::testing::internal::CaptureStdout();
  // Each thread writes its own result and time, and the main thread reads them only after the
  // joins, so no lock is needed.
  std::vector<CodeInfo> first, second;
  Clock::time_point firstDone, secondDone;
  std::thread a([&] {
    first = service.LineCounter(options);
    firstDone = Clock::now();
  });
  waitForPids(1);
  const auto newerStarted = Clock::now();
  std::thread b([&] {
    second = service.LineCounter(options);
    secondDone = Clock::now();
  });
  // The first count must end before anything calls CancelListCounter, so only the start of the
  // newer count can have stopped it.
  a.join();
  // Pids are appended and never removed, so this number covers both counts together.
  waitForPids(2);
  const auto cancelled = Clock::now();
  service.CancelListCounter();
  b.join();
  ::testing::internal::GetCapturedStdout();

  // The fake git sleeps for 30 seconds, so returning within 2 means the wait was cut short.
  EXPECT_LT(firstDone - newerStarted, std::chrono::seconds(2));
  EXPECT_LT(secondDone - cancelled, std::chrono::seconds(2));
  for (const auto* results : {&first, &second}) {
    // A cancelled count still returns one entry per author, each without a commit list.
    ASSERT_EQ(results->size(), 9u);
    for (const auto& r : *results) EXPECT_FALSE(r.Commits.has_value());
  }
  // Checked without any waiting: the processes must have ended by the time LineCounter returns.
  for (int pid : git.pids()) EXPECT_FALSE(running(pid)) << pid;
  service.CancelListCounter();  // idle: nothing happens
}

}  // namespace
}  // namespace quorvane::git_statistics
