/*
 * Checks how Sprint joins values of mixed types into one text, through a table of calls and
 * expected strings.
 */
#include "log/format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::log {
namespace {

enum class Color { kRed = 2 };

struct Case {
  std::string got;
  std::string want;
};

TEST(SprintTest, BlankOnlyBetweenTwoValuesThatAreNotText) {
  // There is no closing zero, so Sprint has to go by the array's size; reading it as a C string
  // would run past the end.
  const char unterminated[3] = {'a', 'b', 'c'};
  // In the third row a blank appears only between 1 and 2, since "count:" and "x" are text.
  const std::vector<Case> cases = {
      {Sprint("a", "b"), "ab"},
      {Sprint(1, 2), "1 2"},
      {Sprint("count:", 1, 2, "x", 3), "count:1 2x3"},
      {Sprint('c', 1, 'd'), "c1d"},
      {Sprint(true, 1.5, -7), "true 1.5 -7"},
      {Sprint(std::string("s"), std::string_view("v"), std::filesystem::path("/p")), "sv/p"},
      {Sprint(nullptr, std::vector<int>{1, 2}), "<nil> [1 2]"},
      {Sprint(Color::kRed, 18446744073709551615ULL), "2 18446744073709551615"},
      {Sprint("error:", std::runtime_error("boom")), "error:boom"},
      {Sprint(unterminated), "abc"},
      {Sprint(static_cast<const char*>(nullptr)), "<nil>"},
      {Sprint(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace quorvane::log
