/*
 * Turns the text printed by `git log --numstat` into line totals, per-extension totals and commit
 * lists for each author. countAuthors first reads the repository's pattern rules, then runs one
 * log command for all authors: each author line selects the matching authors through
 * AuthorMatcher, and the commit and file lines after it go into the Tally of each of them. For
 * Perl patterns it falls back to getCodeInfo, which runs one filtered command per author. Both
 * paths end in Tally::finish, which makes the CodeInfo. The format strings built here and the
 * parsers depend on each other and have to change together.
 */
#include "git_statistics/commits.h"

#include <locale.h>
#include <regex.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "git_statistics/util.h"
#include "utils/utf8/utf8.h"

namespace quorvane::git_statistics {

namespace {

// Must equal the text before the first tab in kCommitFormat, because the parsers recognise a
// commit line by comparing its whole first piece with this mark.
constexpr std::string_view kCommitMark = "@commits";
// The one-pass command prints each commit's author on a line of its own, before the
// commit line, behind a byte that neither a commit line nor a numstat line starts with.
constexpr char kAuthorMark = '\x01';

// The whole piece has to be a number: "12" gives 12, while "12a", an empty piece or a value beyond
// 64 bits gives 0.
std::int64_t count(std::string_view piece) {
  std::int64_t value = 0;
  const auto* end = piece.data() + piece.size();
  auto [ptr, ec] = std::from_chars(piece.data(), end, value);
  if (ec != std::errc() || ptr != end) return 0;  // "-" of a binary file, or not a number
  return value;
}

// A commit line: "@commits", the date, the subject and the hash, separated by tabs.
// A subject may itself hold tabs, so the hash is the last piece and the subject all
// pieces between the date and the hash.
Commit parseCommitLine(const std::vector<std::string_view>& pieces) {
  Commit c;
  if (pieces.size() > 1) c.Date = pieces[1];
  // Four pieces are the least that hold a hash; with three, the last one is taken as the subject
  // and the hash stays empty.
  if (pieces.size() > 3) {
    c.Hash = pieces.back();
    // For the pieces mark, date, "a", "b", hash the loop visits 2 and 3 and stops before the hash,
    // giving the subject "a", tab, "b".
    for (std::size_t i = 2; i + 1 < pieces.size(); ++i) {
      if (i > 2) c.Message += '\t';
      c.Message += pieces[i];
    }
  } else if (pieces.size() > 2) {
    c.Message = pieces[2];
  }
  return c;
}

// Needs at least one piece, which split guarantees. Missing columns leave a zero count or an empty
// path.
FileStat parseFileLine(const std::vector<std::string_view>& pieces) {
  FileStat f;
  f.Added = count(pieces[0]);
  if (pieces.size() > 1) f.Removed = count(pieces[1]);
  if (pieces.size() > 2) f.Path = pieces[2];
  f.Lang = extensionOf(f.Path);
  return f;
}

// One author's running totals while the output is parsed. Without lists the commits are
// empty records, one per commit.
struct Tally {
  bool lists = true;
  std::vector<Commit> commits;
  std::int64_t added = 0;
  std::int64_t removed = 0;
  std::vector<LangCounter> langs;
  // Position in langs of each extension seen so far. finish sorts and moves langs, which makes
  // these positions stale, so nothing may be added after it.
  std::unordered_map<std::string, std::size_t> langIndex;

  // With lists on, a commit must have been pushed before, since the file is attached to the last
  // one. Callers ensure this by skipping file lines until a commit line was seen.
  void add(const FileStat& f) {
    if (lists) commits.back().FileStats.push_back(f);
    added += f.Added;
    removed += f.Removed;
    // A file without an extension still counts in the author's totals, so the per-extension counts
    // can add up to less than those.
    if (f.Lang.empty()) return;
    // The size of langs is the position a new entry would take: with "go" and "ts" stored, "css"
    // is given 2 and then pushed there. For a known extension try_emplace changes nothing and
    // returns the old position.
    auto [it, inserted] = langIndex.try_emplace(f.Lang, langs.size());
    if (inserted) langs.push_back(LangCounter{f.Lang, 0, 0});
    langs[it->second].Count += f.Added;
    langs[it->second].Remove += f.Removed;
  }

  CodeInfo finish(const Author& author) {
    CodeInfo info;
    info.author = author;
    // No commit leaves both lists absent. An author whose commits had all their files filtered out
    // gets present lists instead, with zero totals.
    if (commits.empty()) return info;
    info.Added = added;
    info.Removed = removed;
    // The stable sort keeps extensions with equal added counts in the order they first appeared.
    std::stable_sort(langs.begin(), langs.end(),
                     [](const LangCounter& a, const LangCounter& b) { return a.Count > b.Count; });
    info.langCounter = std::move(langs);
    info.Commits = std::move(commits);
    return info;
  }
};

// How git reads author patterns, from the repository's configuration.
struct PatternRules {
  enum class Kind { Basic, Extended, Fixed, Perl } kind = Kind::Basic;
  bool mailmap = true;
};

// A key printed without a value and a key with an empty value differ: the first is true, the
// second false. Letter case does not matter.
bool configTrue(std::string_view value, bool present) {
  if (!present) return true;  // "[log] mailmap" with no value means true
  const std::string v = utils::utf8::ToLower(value);
  return v == "true" || v == "yes" || v == "on" || v == "1";
}

// Reads the keys that decide how author patterns are matched. If git is not found or no key is
// set, the defaults stay: basic expressions with the mailmap applied.
PatternRules readPatternRules(const std::string& projectDir, const CancelScope* cancel) {
  PatternRules rules;
  std::string error;
  const std::string git = lookPath("git", &error);
  if (git.empty()) return rules;
  std::string output;
  // Exit status 1 only means that none of the keys is set.
  runProcess(git, projectDir,
             {"git", "config", "--get-regexp",
              "^(log\\.mailmap|grep\\.patterntype|grep\\.extendedregexp)$"},
             cancel, output, error);
  std::string patternType = "default";
  bool extended = false;
  // A key may be printed several times, once per configuration level; a later line overwrites an
  // earlier one, as git lets the last value win.
  for (std::string_view line : split(output, '\n')) {
    if (line.empty()) continue;
    const auto blank = line.find(' ');
    const std::string key = utils::utf8::ToLower(line.substr(0, blank));
    const std::string_view value =
        blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    if (key == "log.mailmap") {
      rules.mailmap = configTrue(value, blank != std::string_view::npos);
    } else if (key == "grep.patterntype") {
      patternType = utils::utf8::ToLower(value);
    } else if (key == "grep.extendedregexp") {
      extended = configTrue(value, blank != std::string_view::npos);
    }
  }
  // An explicit pattern type outranks grep.extendedRegexp: "fixed" together with a true extended
  // flag gives Fixed. The flag decides only in the last branch, for "default" or a type not listed
  // here.
  if (patternType == "basic") {
    rules.kind = PatternRules::Kind::Basic;
  } else if (patternType == "extended") {
    rules.kind = PatternRules::Kind::Extended;
  } else if (patternType == "fixed") {
    rules.kind = PatternRules::Kind::Fixed;
  } else if (patternType == "perl") {
    rules.kind = PatternRules::Kind::Perl;
  } else {
    rules.kind = extended ? PatternRules::Kind::Extended : PatternRules::Kind::Basic;
  }
  return rules;
}

// The author patterns of every author, compiled once, and the authors matching each
// distinct identity, computed once per identity.
class AuthorMatcher {
 public:
  // Compiles under the locale active in the calling thread, so an EnvironmentLocale has to exist
  // before the matcher is built.
  AuthorMatcher(const std::vector<Author>& authors, PatternRules::Kind kind)
      : authors_(authors.size()) {
    for (std::size_t i = 0; i < authors.size(); ++i) {
      auto& entry = authors_[i];
      std::vector<std::string> patterns;
      if (!authors[i].Name.empty()) patterns.push_back(authors[i].Name);
      for (const auto& alias : authors[i].NameAlias) patterns.push_back(alias);
      // Without any pattern the log command has no author filter and takes every commit.
      entry.everything = patterns.empty();
      for (const auto& p : patterns) {
        if (kind == PatternRules::Kind::Fixed) {
          entry.fixed.push_back(p);
          continue;
        }
        // Held by pointer so that the compiled expression keeps its address while the vectors
        // around it grow or move.
        auto re = std::make_unique<regex_t>();
        const int flags =
            REG_NEWLINE | REG_NOSUB | (kind == PatternRules::Kind::Extended ? REG_EXTENDED : 0);
        if (::regcomp(re.get(), p.c_str(), flags) != 0) {
          // git stops with an error for such a pattern: the author gets no output.
          entry.invalid = true;
          // The failed expression was not stored, so the destructor does not call regfree on it.
          // The author's remaining patterns need no compiling, as matches rejects an invalid entry
          // first.
          break;
        }
        entry.regexes.push_back(std::move(re));
      }
    }
  }

  // The unique_ptr frees only the regex_t itself; the memory regcomp attached to it needs regfree.
  ~AuthorMatcher() {
    for (auto& entry : authors_) {
      for (auto& re : entry.regexes) ::regfree(re.get());
    }
  }

  AuthorMatcher(const AuthorMatcher&) = delete;
  AuthorMatcher& operator=(const AuthorMatcher&) = delete;

  bool invalid(std::size_t author) const { return authors_[author].invalid; }

  // Returns the positions of the matching authors in ascending order. The reference points into
  // the cache and stays valid when later calls add identities, because unordered_map does not move
  // its elements on a rehash; countAuthors relies on this by keeping a pointer.
  const std::vector<std::uint32_t>& match(std::string_view identity) {
    auto it = cache_.find(std::string(identity));
    if (it != cache_.end()) return it->second;
    std::vector<std::uint32_t> matched;
    const std::string text(identity);
    for (std::size_t i = 0; i < authors_.size(); ++i) {
      if (matches(authors_[i], text)) matched.push_back(static_cast<std::uint32_t>(i));
    }
    return cache_.emplace(text, std::move(matched)).first->second;
  }

 private:
  struct Entry {
    bool everything = false;
    bool invalid = false;
    std::vector<std::unique_ptr<regex_t>> regexes;
    std::vector<std::string> fixed;
  };

  static bool matches(const Entry& e, const std::string& text) {
    // Tested before anything else, so that patterns compiled ahead of the broken one cannot match.
    if (e.invalid) return false;
    if (e.everything) return true;
    for (const auto& re : e.regexes) {
      // Expressions and fixed texts are searched anywhere in the identity, so "Ann" also finds
      // "Anna"; one hit is enough.
      if (::regexec(re.get(), text.c_str(), 0, nullptr, 0) == 0) return true;
    }
    for (const auto& f : e.fixed) {
      if (text.find(f) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<Entry> authors_;
  // Also stores empty results, so an identity that matches nobody is tested against the patterns
  // just once.
  std::unordered_map<std::string, std::vector<std::uint32_t>> cache_;
};

// Patterns are compiled and matched in the character set of the environment's locale,
// as git does it (a "." takes one whole character of a UTF-8 name only there).
class EnvironmentLocale {
 public:
  // uselocale changes the calling thread only, so other threads keep their locale. If the
  // environment names an unknown locale, newlocale returns null and the current one stays in use.
  EnvironmentLocale() : locale_(::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0))) {
    if (locale_) previous_ = ::uselocale(locale_);
  }
  // The previous locale is restored before the new one is freed, because a locale still in use
  // must not be freed.
  ~EnvironmentLocale() {
    if (locale_) {
      ::uselocale(previous_);
      ::freelocale(locale_);
    }
  }
  EnvironmentLocale(const EnvironmentLocale&) = delete;
  EnvironmentLocale& operator=(const EnvironmentLocale&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = static_cast<locale_t>(0);
};

// The part shared by the one-pass and the per-author command, so both select the same commits and
// dates. The branch stands where git would also read options, which is why callers check it for a
// leading "-" before running.
std::vector<std::string> baseArgs(const CodeInfoOptions& options, const std::string& format) {
  std::vector<std::string> args{"git",
                                "--no-pager",
                                "log",
                                options.Branch,
                                "--no-merges",
                                "--numstat",
                                "--pretty=format:" + format,
                                "--date=format:%Y-%m-%d %H:%M:%S"};
  if (!options.Until.empty()) args.push_back("--until=" + options.Until);
  if (!options.Since.empty()) args.push_back("--since=" + options.Since);
  return args;
}

// parseCommitLine depends on this order of fields. %cd is the committer date, shaped by the --date
// argument in baseArgs.
const std::string kCommitFormat = "@commits\t%cd\t%s\t%H";

// The log command that counts every author at once.
std::vector<std::string> onePassArgs(const CodeInfoOptions& options, const PatternRules& rules) {
  const std::string identity = rules.mailmap ? "%aN <%aE>" : "%an <%ae>";
  return baseArgs(options, std::string("%x01") + identity + "%n" + kCommitFormat);
}

std::vector<CodeInfo> emptyResults(const std::vector<Author>& authors) {
  std::vector<CodeInfo> out;
  out.reserve(authors.size());
  for (const auto& a : authors) out.push_back(CodeInfo{a, 0, 0, std::nullopt, std::nullopt});
  return out;
}

}  // namespace

std::string extensionOf(std::string_view path) {
  std::string ext;
  // Testing before decrementing lets the unsigned index reach 0 and skips the loop for an empty
  // path. Going backwards, "a/b.tar.gz" gives "gz", while "a.d/Makefile" meets the slash first and
  // gives nothing.
  for (std::size_t i = path.size(); i-- > 0;) {
    const char c = path[i];
    if (c == '/' || c == '\\') return "";
    if (c == '.') {
      ext = std::string(path.substr(i + 1));
      break;
    }
  }
  // A rename such as "src/{old.c => new.h}" leaves "h}" here, which becomes "h".
  if (!ext.empty() && ext.back() == '}') ext.pop_back();
  return ext;
}

// The ignore lists win over the include list: a path ending in an included suffix is still dropped
// when it lies in an ignored folder. Entries are compared as plain text with the start or end of
// the path.
bool isMatched(std::string_view path, const CodeInfoOptions& options) {
  for (const auto& dir : options.IgnoreDirs) {
    if (path.starts_with(dir)) return false;
  }
  for (const auto& suffix : options.IgnoreSuffix) {
    if (path.ends_with(suffix)) return false;
  }
  if (options.IncludeSuffix.empty()) return true;
  for (const auto& suffix : options.IncludeSuffix) {
    if (path.ends_with(suffix)) return true;
  }
  return false;
}

std::vector<LangCounter> statisticsLangCounter(const std::vector<FileStat>& files) {
  Tally tally;
  // A placeholder commit, because add attaches each file to the last commit.
  tally.commits.emplace_back();
  for (const auto& f : files) tally.add(f);
  std::stable_sort(tally.langs.begin(), tally.langs.end(),
                   [](const LangCounter& a, const LangCounter& b) { return a.Count > b.Count; });
  return tally.langs;
}

std::vector<std::string> lineCounterArgs(const CodeInfoOptions& options) {
  auto args = baseArgs(options, kCommitFormat);
  // git takes a commit that matches at least one of several --author arguments, so name and
  // aliases widen the selection. With neither, there is no filter at all.
  if (!options.author.Name.empty()) args.push_back("--author=" + options.author.Name);
  for (const auto& alias : options.author.NameAlias) args.push_back("--author=" + alias);
  return args;
}

CodeInfo parseCodeInfo(const Author& author, const std::string& output,
                       const CodeInfoOptions& options) {
  Tally tally;
  for (std::string_view line : split(output, '\n')) {
    if (line.empty()) continue;
    const auto pieces = split(line, '\t');
    if (pieces[0] == kCommitMark) {
      tally.commits.push_back(parseCommitLine(pieces));
      continue;
    }
    if (tally.commits.empty()) continue;
    FileStat f = parseFileLine(pieces);
    // Only the file is dropped by the filter; its commit stays in the list and in the number of
    // commits.
    if (isMatched(f.Path, options)) tally.add(f);
  }
  return tally.finish(author);
}

CodeInfo getCodeInfo(const CodeInfoOptions& options, const CancelScope* cancel) {
  const auto args = lineCounterArgs(options);
  if (refuseOptionLike(args, options.Branch))
    return CodeInfo{options.author, 0, 0, std::nullopt, std::nullopt};
  return parseCodeInfo(options.author, execCmdChannel(options.ProjectDir, args, cancel), options);
}

// Returns one result per author in the given order, whichever path is taken.
std::vector<CodeInfo> countAuthors(const Options& options, const CancelScope* cancel, bool lists) {
  const auto& authors = options.Authors;
  if (authors.empty()) return {};

  const PatternRules rules = readPatternRules(options.ProjectDir, cancel);
  if (rules.kind == PatternRules::Kind::Perl) {
    // Perl-compatible patterns cannot be matched here exactly; git filters each author.
    std::vector<CodeInfo> out;
    for (const auto& a : authors) {
      // Copies only the filter part of the options; the list of authors is left behind.
      CodeInfoOptions one = options;
      one.author = a;
      CodeInfo info = getCodeInfo(one, cancel);
      // Replaces each commit by an empty record but keeps their number, as the one-pass path does
      // without lists.
      if (!lists && info.Commits) info.Commits->assign(info.Commits->size(), Commit{});
      out.push_back(std::move(info));
    }
    return out;
  }

  const auto args = onePassArgs(options, rules);
  if (refuseOptionLike(args, options.Branch)) return emptyResults(authors);
  const std::string output = execCmdChannel(options.ProjectDir, args, cancel);
  if (output.empty()) return emptyResults(authors);

  // Declared before the matcher: compiling and matching both need it, and the matcher is then
  // destroyed first.
  EnvironmentLocale locale;
  AuthorMatcher matcher(authors, rules.kind);
  std::vector<Tally> tallies(authors.size());
  for (Tally& tally : tallies) tally.lists = lists;
  static const std::vector<std::uint32_t> none;
  // Starts at an empty list, so lines before the first author line belong to nobody and no null
  // check is needed.
  const std::vector<std::uint32_t>* current = &none;
  bool inCommit = false;
  for (std::string_view line : split(output, '\n')) {
    if (line.empty()) continue;
    if (line[0] == kAuthorMark) {
      // Stays in force for the commit line and file lines that follow, until the next author line.
      current = &matcher.match(line.substr(1));
      inCommit = false;
      continue;
    }
    // Skips a commit that counts for nobody before its lines are split.
    if (current->empty()) continue;
    const auto pieces = split(line, '\t');
    if (pieces[0] == kCommitMark) {
      const Commit commit = lists ? parseCommitLine(pieces) : Commit{};
      for (auto i : *current) tallies[i].commits.push_back(commit);
      inCommit = true;
      continue;
    }
    // File lines count only after a commit line, which also guarantees the commit that add needs.
    if (!inCommit) continue;
    FileStat f = parseFileLine(pieces);
    if (!isMatched(f.Path, options)) continue;
    // If authors 0 and 2 both match, a file with 10 added lines gives 10 to each, so the sum over
    // all authors can exceed the branch's own total.
    for (auto i : *current) tallies[i].add(f);
  }

  std::vector<CodeInfo> out;
  out.reserve(authors.size());
  for (std::size_t i = 0; i < authors.size(); ++i) {
    // Such an author matched nothing in the pass. The error is reported with the command that
    // would have run for this author alone.
    if (matcher.invalid(i)) {
      reportCmdError(lineCounterArgs(CodeInfoOptions{options.ProjectDir,
                                                     options.Branch,
                                                     authors[i],
                                                     options.Since,
                                                     options.Until,
                                                     {},
                                                     {},
                                                     {}}),
                     "invalid author pattern");
      out.push_back(CodeInfo{authors[i], 0, 0, std::nullopt, std::nullopt});
      continue;
    }
    out.push_back(tallies[i].finish(authors[i]));
  }
  return out;
}

// Has to build the same arguments as countAuthors, hence the shared readPatternRules and
// onePassArgs. With Perl patterns the count does not use the one-pass command, so nothing is
// started.
void startCount(const CodeInfoOptions& options) {
  const PatternRules rules = readPatternRules(options.ProjectDir, nullptr);
  if (rules.kind == PatternRules::Kind::Perl) return;
  // A revision that looks like an option is refused by the count itself.
  if (options.Branch.starts_with('-')) return;
  startCmdAhead(options.ProjectDir, onePassArgs(options, rules));
}

std::vector<CodeInfo> run(const Options& options, const CancelScope* cancel, bool lists) {
  auto results = countAuthors(options, cancel, lists);
  std::stable_sort(results.begin(), results.end(),
                   [](const CodeInfo& a, const CodeInfo& b) { return a.Added > b.Added; });
  return results;
}

}  // namespace quorvane::git_statistics
