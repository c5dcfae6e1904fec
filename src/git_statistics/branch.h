#pragma once
// The branch list of the statistics form: branches of the remote "origin", with the
// checked-out branch moved to the front.
#include <string>
#include <vector>

namespace quorvane::git_statistics {

std::vector<std::string> listBranch(const std::string& keyword, const std::string& projectDir);
std::string getCurrentBranch(const std::string& projectDir);

}  // namespace quorvane::git_statistics
