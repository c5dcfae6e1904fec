#pragma once
// The author list of the statistics form, with one person's several commit identities
// merged into one entry.
#include <string>
#include <vector>

#include "git_statistics/model.h"

namespace quorvane::git_statistics {

std::vector<Author> getAuthors(const std::string& projectDir, const std::string& since,
                               const std::string& branch);

// One log line's identity.
struct Identity {
  std::string name;
  std::string email;
  bool operator==(const Identity&) const = default;
};

// The merge of the log's identities (newest first) into authors.
std::vector<Author> mergeAuthors(const std::vector<Identity>& lines);

}  // namespace quorvane::git_statistics
