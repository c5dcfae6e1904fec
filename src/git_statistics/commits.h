#pragma once
// The line counter: counts, per author, the lines added and removed on one branch in
// one period, split by file extension, with the commits behind the numbers.
//
// Every author's name and aliases are git author patterns, matched as git matches them
// (a regular expression of the repository's configured kind, by default basic, against
// "Name <email>" after the mailmap, case-sensitive, in the locale of the environment); a
// commit counts for every author with a matching pattern. All authors are computed
// from one `git log --numstat` pass that also prints each commit's author, so the cost
// does not grow with the number of authors.
#include <string>
#include <string_view>
#include <vector>

#include "git_statistics/cmd.h"
#include "git_statistics/model.h"

namespace quorvane::git_statistics {

// The extension of a path as git printed it: what follows the last "." of its last
// component, with a trailing "}" of git's rename form removed; empty when none.
std::string extensionOf(std::string_view path);

// Whether a file counts under the filter's folder and suffix lists.
bool isMatched(std::string_view path, const CodeInfoOptions& options);

// Per-extension totals of the files, largest added count first.
std::vector<LangCounter> statisticsLangCounter(const std::vector<FileStat>& files);

// The log command of one author (git's own --author filtering).
std::vector<std::string> lineCounterArgs(const CodeInfoOptions& options);

// Builds one author's result from the output of that author's log command. Empty
// output gives the empty result (zero lines, no lists).
CodeInfo parseCodeInfo(const Author& author, const std::string& output,
                       const CodeInfoOptions& options);

// Counts one author with their own log command.
CodeInfo getCodeInfo(const CodeInfoOptions& options, const CancelScope* cancel);

// Counts every author of the options, in their order (unsorted). A cancelled scope
// kills the running git process; authors without a result then get the empty result.
// Without `lists` the commits of a result are empty records (no hash, subject, date or
// files), one per commit: for a caller that needs only their number, and is spared
// copying every commit once per author it counts for.
std::vector<CodeInfo> countAuthors(const Options& options, const CancelScope* cancel,
                                   bool lists = true);

// Starts the log command that countAuthors runs for these options (authors aside) ahead
// of the count, so that it runs while the authors are listed (see startCmdAhead).
void startCount(const CodeInfoOptions& options);

// countAuthors sorted by added lines, largest first (ties keep the authors' order).
std::vector<CodeInfo> run(const Options& options, const CancelScope* cancel, bool lists = true);

}  // namespace quorvane::git_statistics
