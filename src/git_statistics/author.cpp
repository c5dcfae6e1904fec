#include "git_statistics/author.h"

#include <algorithm>
#include <unordered_set>

#include "git_statistics/cmd.h"
#include "git_statistics/util.h"

namespace quorvane::git_statistics {

namespace {

void addAlias(Author& entry, const std::string& alias) {
  if (std::find(entry.NameAlias.begin(), entry.NameAlias.end(), alias) == entry.NameAlias.end()) {
    entry.NameAlias.push_back(alias);
  }
}

}  // namespace

std::vector<Author> mergeAuthors(const std::vector<std::string>& lines) {
  std::vector<Author> result;
  std::unordered_set<std::string> seen;
  for (const auto& line : lines) {
    if (line.empty() || !seen.insert(line).second) continue;
    const auto pieces = split(line, ',');
    Author c{std::string(pieces[0]), {}, pieces.size() > 1 ? std::string(pieces[1]) : std::string()};
    const std::string local = c.Email.substr(0, c.Email.find('@'));
    const std::string lowerName = toLower(c.Name);
    bool matched = false;
    for (auto& e : result) {
      if (c.Name == e.Name) {
        matched = true;
        continue;
      }
      const bool joins = c.Email == e.Email || e.Email.starts_with(lowerName) || e.Email.starts_with(local) ||
                         lowerName == toLower(e.Name);
      if (!joins) continue;
      matched = true;
      std::string alias = c.Name;
      if (isZh(c.Name)) {
        alias = e.Name;
        e.Name = c.Name;
      }
      addAlias(e, alias);
    }
    if (!matched) result.push_back(std::move(c));
  }
  for (auto& e : result) {
    std::vector<std::string> unique;
    for (const auto& a : e.NameAlias) {
      if (std::find(unique.begin(), unique.end(), a) == unique.end()) unique.push_back(a);
    }
    e.NameAlias = std::move(unique);
  }
  return result;
}

std::vector<Author> getAuthors(const std::string& projectDir, const std::string& since, const std::string& branch) {
  std::vector<std::string> args{"git", "log", branch, "--format=%an,%ae", "--no-merges"};
  if (!since.empty()) args.push_back("--since=" + since);
  if (refuseOptionLike(args, branch)) return {};
  const std::string output = execCmdChannel(projectDir, args, nullptr);
  if (output.empty()) return {};
  std::vector<std::string> lines;
  for (auto piece : split(output, '\n')) lines.emplace_back(piece);
  return mergeAuthors(lines);
}

}  // namespace quorvane::git_statistics
