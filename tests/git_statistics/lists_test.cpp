// Branch list, author list and the merge of one person's identities.
#include <gtest/gtest.h>

#include "git_statistics/author.h"
#include "git_statistics/branch.h"
#include "git_statistics/repo.h"
#include "git_statistics/statistics.h"
#include "git_statistics/util.h"

namespace quorvane::git_statistics {
namespace {

using quorvane::testing::FastImport;
using quorvane::testing::Put;
using quorvane::testing::Repo;

using Strings = std::vector<std::string>;

// Remote branches origin/dev and origin/main (plus origin/HEAD), another remote's
// branch and the local branches dev, main and feature.
void importBranches(Repo& repo) {
  FastImport fi;
  // Every branch points at this one commit, since the tests here look at names only.
  const int root =
      fi.Commit("refs/heads/main", "A <a@x>", 1700000000, 1700000000, "root", Put("a", "1\n"));
  for (const char* ref : {"refs/heads/dev", "refs/heads/feature", "refs/remotes/origin/main",
                          "refs/remotes/origin/dev", "refs/remotes/upstream/main"}) {
    fi.Reset(ref, root);
  }
  repo.Import(fi);
  // A symbolic ref of the kind git clone creates. It is no branch of its own, and none of the
  // expected lists contains it.
  repo.Git("symbolic-ref refs/remotes/origin/HEAD refs/remotes/origin/main");
}

// Branches come from origin only. The checked-out branch, if origin has it too, moves to the front
// under its local name: with HEAD on dev, origin/dev becomes "dev" and stands before origin/main.
// Branches of upstream and purely local ones such as feature do not appear.
TEST(BranchList, OriginBranchesWithTheCurrentOneFirst) {
  Repo repo;
  importBranches(repo);
  struct Case {
    std::string head;  // what HEAD is set to
    std::string keyword;
    Strings expected;
  } cases[] = {
      {"symbolic-ref HEAD refs/heads/dev", "", {"dev", "origin/main"}},
      {"symbolic-ref HEAD refs/heads/main", "", {"main", "origin/dev"}},
      // a local branch without a counterpart on origin, and a detached head
      {"symbolic-ref HEAD refs/heads/feature", "", {"origin/dev", "origin/main"}},
      {"update-ref --no-deref HEAD refs/heads/main", "", {"origin/dev", "origin/main"}},
      // the keyword filters before the current branch is moved
      {"symbolic-ref HEAD refs/heads/dev", "main", {"origin/main"}},
  };
  for (const auto& c : cases) {
    // HEAD keeps its setting from one case to the next, so each case has to set it. After the
    // detached case, symbolic-ref attaches it again.
    repo.Git(c.head);
    // In the last case the keyword has removed origin/dev already, so nothing is left to move
    // forward although dev is checked out.
    EXPECT_EQ(listBranch(c.keyword, repo.path()), c.expected) << c.head << " / " << c.keyword;
  }
}

TEST(BranchList, NothingWithoutOriginOrRepository) {
  Repo repo;
  FastImport fi;
  const int root =
      fi.Commit("refs/heads/main", "A <a@x>", 1700000000, 1700000000, "root", Put("a", "1\n"));
  fi.Reset("refs/remotes/upstream/main", root);
  repo.Import(fi);
  // A repository without any commit, next to a plain folder that is no repository at all. Both
  // must give an empty list like a repository without origin, with no exception.
  Repo empty("empty");
  quorvane::testing::TempDir plain;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(listBranch("", repo.path()), Strings{});
  EXPECT_EQ(listBranch("", empty.path()), Strings{});
  EXPECT_EQ(listBranch("", plain.path()), Strings{});
  // The branch main has no commit here, so there is no history to read authors from.
  EXPECT_EQ(getAuthors(empty.path(), "", "main"), std::vector<Author>{});
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(getCurrentBranch(repo.path()), "main");
}

TEST(AuthorMerge, IdentitiesOfOnePersonBecomeOneEntry) {
  struct Case {
    const char* what;
    Strings lines;  // newest first
    // Each entry is display name, aliases, e-mail. A differing name becomes an alias, compared
    // with case, so "carl" and "CARL" are both kept. The same name with another address, as with
    // Bob, joins without adding an alias.
    std::vector<Author> expected;
  } cases[] = {
      {"older name in lower case joins through the e-mail prefix",
       {"Alice,alice.w@x.org", "alice,other@y.org"},
       {{"Alice", {"alice"}, "alice.w@x.org"}}},
      {"a CJK name becomes the display name",
       {"zhangsan,z@x.org", "张三,z@x.org"},
       {{"张三", {"zhangsan"}, "z@x.org"}}},
      {"identical lines and same-name lines",
       {"Bob,b1@x.org", "Bob,b1@x.org", "Bob,b2@y.org", ""},
       {{"Bob", {}, "b1@x.org"}}},
      {"one candidate joins every entry it matches",
       {"Ann,ann@a.org", "Tom,tom@t.org", "Tom Ann,ann@a.org", "tom,tom@t.org"},
       {{"Ann", {"Tom Ann"}, "ann@a.org"}, {"Tom", {"tom"}, "tom@t.org"}}},
      {"the same alias is kept once; unrelated people stay apart",
       {"Carl,carl@c.org", "carl,carl@c.org", "CARL,x@c.org", "Dora,dora@d.org"},
       {{"Carl", {"carl", "CARL"}, "carl@c.org"}, {"Dora", {}, "dora@d.org"}}},
  };
  for (const auto& c : cases) {
    std::vector<Identity> identities;
    for (const auto& line : c.lines) {
      // Without this a blank line would be pushed as an identity with neither name nor e-mail.
      if (line.empty()) continue;
      const auto comma = line.find(',');
      identities.push_back(
          {line.substr(0, comma), line.substr(comma + 1, line.find(',', comma + 1) - comma - 1)});
    }
    EXPECT_EQ(mergeAuthors(identities), c.expected) << c.what;
  }
}

TEST(AuthorList, NonMergeAuthorsSinceADate) {
  Repo repo;
  FastImport fi;
  const int base = fi.Commit("refs/heads/main", "Old <old@x.org>", 1500000000, 1500000000, "old",
                             Put("a", "1\n"));
  fi.Reset("refs/heads/side", base);
  const int side = fi.Commit("refs/heads/side", "Side <side@x.org>", 1700000000, 1700000000, "side",
                             Put("b", "1\n"));
  // Merger appears on this merge commit alone, so the name must be missing from both results
  // below.
  fi.Commit("refs/heads/main", "Merger <m@x.org>", 1700000100, 1700000100, "merge", "", side);
  // The comma in the name must survive, so names and addresses cannot simply be split at a comma.
  fi.Commit("refs/heads/main", "Smith, John <john@x.org>", 1700000200, 1700000200, "new",
            Put("c", "1\n"));
  repo.Import(fi);
  const std::vector<Author> recent{{"Smith, John", {}, "john@x.org"}, {"Side", {}, "side@x.org"}};
  // Old's commit dates from 2017 and falls before the limit. The others come newest first: John's
  // commit is 200 seconds younger than Side's.
  EXPECT_EQ(getAuthors(repo.path(), "2020-01-01", "main"), recent);
  // Without a date Old joins the other two, and Merger is still left out.
  EXPECT_EQ(getAuthors(repo.path(), "", "main").size(), 3u);
}

TEST(AuthorList, ARevisionLikeAnOptionNeverReachesGit) {
  Repo repo;
  FastImport fi;
  fi.Commit("refs/heads/main", "A <a@x>", 1700000000, 1700000000, "one", Put("a", "1\n"));
  repo.Import(fi);
  // git log writes its output to the file named by --output, so the existence of this file would
  // show that the branch text was taken as an option.
  const std::string target = repo.temp("written-by-git");
  GitStatistics service;
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(service.AuthorList(repo.path(), "", "--output=" + target).empty());
  Options options;
  options.ProjectDir = repo.path();
  options.Branch = "--output=" + target;
  options.Authors = {{"A", {}, "a@x"}};
  const auto results = service.LineCounter(options);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(results.size(), 1u);
  // The author would match the commit, so the missing list comes from the refused branch.
  EXPECT_FALSE(results[0].Commits.has_value());
  EXPECT_FALSE(std::filesystem::exists(target));
  // The refusal is reported in the same form as a failed command, with the branch text directly
  // after "log".
  EXPECT_NE(printed.find("DEB | cmd exec error: [git log --output="), std::string::npos) << printed;
}

TEST(Text, CjkTest) {
  EXPECT_TRUE(isZh("张三"));
  // One ideograph after Latin letters is enough.
  EXPECT_TRUE(isZh("abc龥"));
  EXPECT_FALSE(isZh(""));
  // Katakana and hangul also take three bytes each in UTF-8, so the test has to look at the code
  // point and not at the byte length.
  EXPECT_FALSE(isZh("ｱｲｳ"));   // half-width katakana
  EXPECT_FALSE(isZh("가나"));  // hangul
}

}  // namespace
}  // namespace quorvane::git_statistics
