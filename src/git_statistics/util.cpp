/*
 * Text helpers for the package: a scan for CJK characters, splitting, and the check that keeps a
 * revision from being read as a git option.
 */
#include "git_statistics/util.h"

#include "git_statistics/cmd.h"
#include "utils/utf8/utf8.h"

namespace quorvane::git_statistics {

bool isZh(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t len = utils::utf8::Decode(text, i, cp);
    // An undecodable byte is stepped over alone, so the scan goes on and always ends.
    if (len == 0) {
      ++i;
      continue;
    }
    if (cp >= 0x4E00 && cp <= 0x9FA5) return true;
    i += len;
  }
  return false;
}

// Yields one piece more than there are separators: "a\n" gives "a" and "", and an empty text gives
// one empty piece. The pieces point into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
bool endsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

bool refuseOptionLike(const std::vector<std::string>& args, const std::string& revision) {
  if (!revision.starts_with('-')) return false;
  reportCmdError(args, "refused: the revision \"" + revision + "\" begins with \"-\"");
  return true;
}

}  // namespace quorvane::git_statistics
