#pragma once
// The GitStatistics bound service: branch and author lists for the statistics form and
// the line count, which a new count or CancelListCounter cancels.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/registry.h"
#include "git_statistics/model.h"

namespace quorvane::git_statistics {

class CancelScope;

class GitStatistics {
 public:
  std::vector<std::string> BranchList(const std::string& keyword,
                                      const std::string& projectDir) const;
  std::vector<Author> AuthorList(const std::string& projectDir, const std::string& since,
                                 const std::string& branch) const;
  // Counts every author of the options; a count still in progress is cancelled first.
  std::vector<CodeInfo> LineCounter(const Options& options);
  // LineCounter without the commit lists: each commit is an empty record, for a caller
  // that needs only their number (see countAuthors).
  std::vector<CodeInfo> LineCounts(const Options& options);
  // Cancels the count in progress, if any: its git process is killed and reaped, and
  // the pending LineCounter returns at once. Also the service's cancellation at shutdown.
  void CancelListCounter();

 private:
  std::vector<CodeInfo> count(const Options& options, bool lists);

  std::mutex mutex_;
  std::function<void()> cancel_;  // the handle of the count in progress; empty when idle
  std::uint64_t runId_ = 0;       // identifies the run that stored cancel_
};

void Bind(bridge::Registry& registry, GitStatistics& service);

}  // namespace quorvane::git_statistics
