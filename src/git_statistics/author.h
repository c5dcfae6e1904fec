#pragma once
// The author list of the statistics form, with one person's several commit identities
// merged into one entry.
#include <string>
#include <vector>

#include "git_statistics/model.h"

namespace quorvane::git_statistics {

std::vector<Author> getAuthors(const std::string& projectDir, const std::string& since,
                               const std::string& branch);

// The merge of "name,email" log lines (newest first) into authors.
std::vector<Author> mergeAuthors(const std::vector<std::string>& lines);

}  // namespace quorvane::git_statistics
