/*
 * Answers the page's requests for branches, authors and line counts by forwarding them to the
 * package's functions. Counting also manages cancellation: each run stores a handle in cancel_,
 * and a new run or CancelListCounter takes that handle and calls it outside the lock. The mutex
 * guards cancel_ and runId_, not the count itself.
 */
#include "git_statistics/statistics.h"

#include "git_statistics/author.h"
#include "git_statistics/branch.h"
#include "git_statistics/cmd.h"
#include "git_statistics/commits.h"

namespace quorvane::git_statistics {

std::vector<std::string> GitStatistics::BranchList(const std::string& keyword,
                                                   const std::string& projectDir) const {
  return listBranch(keyword, projectDir);
}

std::vector<Author> GitStatistics::AuthorList(const std::string& projectDir,
                                              const std::string& since,
                                              const std::string& branch) const {
  return getAuthors(projectDir, since, branch);
}

std::vector<CodeInfo> GitStatistics::LineCounter(const Options& options) {
  return count(options, true);
}

std::vector<CodeInfo> GitStatistics::LineCounts(const Options& options) {
  return count(options, false);
}

std::vector<CodeInfo> GitStatistics::count(const Options& options, bool lists) {
  auto scope = std::make_shared<CancelScope>();
  std::function<void()> previous;
  std::uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    previous = std::move(cancel_);
    // Ids start at 1 and grow with each run, so a run can tell whether the stored handle is still
    // its own.
    id = ++runId_;
    // The handle cancels this run's scope and empties the stored field.
    cancel_ = [this, scope, id] {
      scope->Cancel();
      std::lock_guard inner(mutex_);
      // If run 2 has replaced run 1, runId_ is 2 and run 1 leaves the field alone; otherwise it
      // would erase the handle of run 2.
      if (runId_ == id) cancel_ = nullptr;
    };
  }
  // A handle is called only after the lock is released, since calling it takes the lock.
  if (previous) previous();

  std::vector<CodeInfo> results;
  try {
    results = run(options, scope.get(), lists);
  } catch (const std::exception&) {
    // A failed count yields an empty list instead of an exception.
    results.clear();
  }
  scope->Cancel();
  {
    std::lock_guard lock(mutex_);
    if (runId_ == id) cancel_ = nullptr;
  }
  return results;
}

void GitStatistics::CancelListCounter() {
  std::function<void()> handle;
  {
    std::lock_guard lock(mutex_);
    // Copied, because the handle empties cancel_ while it runs and would otherwise destroy itself
    // during the call.
    handle = cancel_;
  }
  if (handle) handle();
}

void Bind(bridge::Registry& registry, GitStatistics& service) {
  registry.Bind("git_statistics", "GitStatistics", "BranchList", &GitStatistics::BranchList,
                service);
  registry.Bind("git_statistics", "GitStatistics", "AuthorList", &GitStatistics::AuthorList,
                service);
  registry.Bind("git_statistics", "GitStatistics", "LineCounter", &GitStatistics::LineCounter,
                service);
  registry.Bind("git_statistics", "GitStatistics", "CancelListCounter",
                &GitStatistics::CancelListCounter, service);
}

}  // namespace quorvane::git_statistics
