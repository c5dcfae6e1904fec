/*
 * Asks git for its branches, keeps the origin ones that contain the keyword, and puts the
 * checked-out branch first under its local name when it is among them.
 */
#include "git_statistics/branch.h"

#include "git_statistics/cmd.h"
#include "git_statistics/util.h"

namespace quorvane::git_statistics {

std::string getCurrentBranch(const std::string& projectDir) {
  std::string name = execCmdChannel(projectDir, {"git", "branch", "--show-current"}, nullptr);
  while (!name.empty() && name.back() == '\n') name.pop_back();
  std::size_t start = 0;
  while (start < name.size() && name[start] == '\n') ++start;
  return name.substr(start);
}

std::vector<std::string> listBranch(const std::string& keyword, const std::string& projectDir) {
  const std::string output = execCmdChannel(
      projectDir, {"git", "--no-pager", "branch", "-a", "--format", "%(refname:strip=2)"}, nullptr);
  std::vector<std::string> branches;
  for (std::string_view line : split(output, '\n')) {
    if (line.empty() || !line.starts_with("origin") ||
        line.find("origin/HEAD") != std::string_view::npos) {
      continue;
    }
    if (!keyword.empty() && line.find(keyword) == std::string_view::npos) continue;
    branches.emplace_back(line);
  }

  const std::string current = getCurrentBranch(projectDir);
  // Empty on a detached HEAD or a failed command. Without this return, ends_with would match the
  // first entry, which would be replaced by an empty name.
  if (current.empty()) return branches;
  for (auto it = branches.begin(); it != branches.end(); ++it) {
    if (it->ends_with(current)) {
      // Example: with main checked out, origin/dev and origin/main become main and origin/dev. The
      // break is needed because erase and insert invalidate the iterator.
      branches.erase(it);
      branches.insert(branches.begin(), current);
      break;
    }
  }
  return branches;
}

}  // namespace quorvane::git_statistics
