#pragma once
// The records of the git statistics tool, as they cross the bridge.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/json.h"
#include "bridge/registry.h"

namespace quorvane::git_statistics {

// One person as the statistics see it: a display name, their other commit names and
// the e-mail of the log line that created the entry.
struct Author {
  std::string Name;
  std::vector<std::string> NameAlias;
  std::string Email;

  bool operator==(const Author&) const = default;
};

// The filter of a count.
struct CodeInfoOptions {
  std::string ProjectDir;
  std::string Branch;
  Author author;  // the one author being counted (not part of the JSON form)
  std::string Since;
  std::string Until;
  std::vector<std::string> IgnoreDirs;
  std::vector<std::string> IgnoreSuffix;
  std::vector<std::string> IncludeSuffix;
};

// The argument of LineCounter: the filter plus the authors to count.
struct Options : CodeInfoOptions {
  std::vector<Author> Authors;
};

struct FileStat {
  std::int64_t Added = 0;
  std::int64_t Removed = 0;
  std::string Path;
  std::string Lang;

  bool operator==(const FileStat&) const = default;
};

struct Commit {
  std::string Hash;
  std::string Message;
  std::string Date;
  std::vector<FileStat> FileStats;

  bool operator==(const Commit&) const = default;
};

struct LangCounter {
  std::string Lang;
  std::int64_t Count = 0;
  std::int64_t Remove = 0;

  bool operator==(const LangCounter&) const = default;
};

// The result for one author. The lists are absent (null in JSON) when git gave no
// output for the author.
struct CodeInfo {
  Author author;
  std::int64_t Added = 0;
  std::int64_t Removed = 0;
  std::optional<std::vector<LangCounter>> langCounter;
  std::optional<std::vector<Commit>> Commits;

  bool operator==(const CodeInfo&) const = default;
};

bridge::Json ToJson(const Author& a);
bridge::Json ToJson(const CodeInfo& info);
bridge::Json ToJson(const std::vector<CodeInfo>& infos);
bridge::Json ToJson(const std::vector<Author>& authors);

// Decoding from page JSON; throws bridge::ArgumentError on members of the wrong type.
// Missing members take their empty value.
Author AuthorFromJson(const bridge::Json& j);
Options OptionsFromJson(const bridge::Json& j);

// The bridge's conversions (the functions above).
void to_json(bridge::Json& j, const Author& a);
void to_json(bridge::Json& j, const CodeInfo& info);
void from_json(const bridge::Json& j, Options& o);

}  // namespace quorvane::git_statistics

QUORVANE_BRIDGE_RECORD(quorvane::git_statistics::Author, "git_statistics.Author");
QUORVANE_BRIDGE_RECORD(quorvane::git_statistics::CodeInfo, "git_statistics.CodeInfo");
QUORVANE_BRIDGE_RECORD(quorvane::git_statistics::Options, "git_statistics.Options");
