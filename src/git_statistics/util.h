#pragma once
// Small text helpers of the git statistics package.
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::git_statistics {

// Whether the text holds at least one CJK ideograph (U+4E00 to U+9FA5).
bool isZh(std::string_view text);

std::vector<std::string_view> split(std::string_view text, char sep);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

// A revision or branch given to git must never be taken for an option: such a value is
// refused like a failing command (the diagnostic line is written, the result is empty).
bool refuseOptionLike(const std::vector<std::string>& args, const std::string& revision);

}  // namespace quorvane::git_statistics
