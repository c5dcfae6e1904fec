/*
 * Reads author names and e-mails from git log and folds those that match by its rules into a
 * single entry. getAuthors runs git and cuts its output into identities; mergeAuthors compares
 * each with the entries built so far, so input order decides which e-mail an entry keeps.
 */
#include "git_statistics/author.h"

#include <algorithm>

#include "git_statistics/cmd.h"
#include "git_statistics/util.h"
#include "utils/utf8/utf8.h"

namespace quorvane::git_statistics {

namespace {

void addAlias(Author& entry, const std::string& alias) {
  if (std::find(entry.NameAlias.begin(), entry.NameAlias.end(), alias) == entry.NameAlias.end()) {
    entry.NameAlias.push_back(alias);
  }
}

}  // namespace

std::vector<Author> mergeAuthors(const std::vector<Identity>& lines) {
  std::vector<Author> result;
  std::vector<Identity> seen;
  for (const auto& line : lines) {
    if (std::find(seen.begin(), seen.end(), line) != seen.end()) continue;
    seen.push_back(line);
    Author c{line.name, {}, line.email};
    const std::string local = c.Email.substr(0, c.Email.find('@'));
    const std::string lowerName = utils::utf8::ToLower(c.Name);
    bool matched = false;
    // The loop has no early exit, so one identity can join several entries; an exact name match
    // counts as matched but adds no alias.
    for (auto& e : result) {
      if (c.Name == e.Name) {
        matched = true;
        continue;
      }
      const bool joins = c.Email == e.Email || e.Email.starts_with(lowerName) ||
                         e.Email.starts_with(local) || lowerName == utils::utf8::ToLower(e.Name);
      if (!joins) continue;
      matched = true;
      std::string alias = c.Name;
      // When isZh accepts the new name, it becomes the main name and the old one turns into the
      // alias; the entry's e-mail stays as it was.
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

std::vector<Author> getAuthors(const std::string& projectDir, const std::string& since,
                               const std::string& branch) {
  // Name and e-mail are separated by a NUL byte, which neither can hold: a comma would
  // cut a name such as "Smith, John" in two.
  std::vector<std::string> args{"git", "log", branch, "--format=%an%x00%ae", "--no-merges"};
  if (!since.empty()) args.push_back("--since=" + since);
  if (refuseOptionLike(args, branch)) return {};
  const std::string output = execCmdChannel(projectDir, args, nullptr);
  // A failed command also gives empty text, so it yields the same empty list as a log without
  // commits.
  if (output.empty()) return {};
  std::vector<Identity> lines;
  for (auto line : split(output, '\n')) {
    if (line.empty()) continue;
    const auto nul = line.find('\0');
    if (nul == std::string_view::npos) {
      lines.push_back({std::string(line), ""});
    } else {
      lines.push_back({std::string(line.substr(0, nul)), std::string(line.substr(nul + 1))});
    }
  }
  return mergeAuthors(lines);
}

}  // namespace quorvane::git_statistics
