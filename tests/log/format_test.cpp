#include "log/format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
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
  const char unterminated[3] = {'a', 'b', 'c'};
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

TEST(SprintfTest, Verbs) {
  const int* pointer = nullptr;
  const std::vector<Case> cases = {
      {Sprintf("%d|%5d|%-5d|%05d|%+d|%.3d", 42, 42, 42, -42, 42, 7),
       "42|   42|42   |-0042|+42|007"},
      {Sprintf("%x %X %#x %o %#o %b %#b", 255, 255, 255, 8, 8, 5, 5),
       "ff FF 0xff 10 010 101 0b101"},
      {Sprintf("%d %x", std::numeric_limits<long long>::min(), -255), "-9223372036854775808 -ff"},
      {Sprintf("%s|%8s|%-8s|%.2s|%v", "text", "abc", "abc", "héllo", "v"),
       "text|     abc|abc     |hé|v"},
      {Sprintf("%4s|", "日本"), "  日本|"},
      {Sprintf("%f %.2f %e %g %v %8.3f", 1.5, 3.14159, 1000.0, 0.5, 0.1, 2.0),
       "1.500000 3.14 1.000000e+03 0.5 0.1    2.000"},
      {Sprintf("%t %v %q %q %c %c", true, false, "a\"b\n", 'x', 'y', 0x65E5),
       "true false \"a\\\"b\\n\" 'x' y 日"},
      {Sprintf("%x %X", "hi", "\xff"), "6869 FF"},
      {Sprintf("%v %s %d", Color::kRed, 12, 'A'), "2 12 65"},
      {Sprintf("%p %v", pointer, nullptr), "0x0 <nil>"},
      {Sprintf("100%%"), "100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// The format comes from the caller at run time: whatever it asks for, only the values
// given are read and the problem is shown in the text.
TEST(SprintfTest, MismatchedFormatsAreShownNotTrusted) {
  const std::vector<Case> cases = {
      {Sprintf("%s %d %v", "a"), "a %!d(MISSING) %!v(MISSING)"},
      {Sprintf("%d", "text"), "%!d(string=text)"},
      {Sprintf("%f %t", 3, 1.5), "%!f(int=3) %!t(float=1.5)"},
      {Sprintf("%d", nullptr), "%!d(<nil>)"},
      {Sprintf("x", 1, "y"), "x%!(EXTRA int=1, string=y)"},
      {Sprintf("end %"), "end %!(NOVERB)"},
      {Sprintf("%5.", 1), "%!(NOVERB)%!(EXTRA int=1)"},
      {Sprintf("%é", 1), "%!é(int=1)"},
      {Sprintf("%n %s", 1, "ok"), "%!n(int=1) ok"},
      {Sprintf("%99999999d|", 1), "%!(BADWIDTH)1|"},
      {Sprintf("%.99999999f|", 1.0), "%!(BADPREC)1.000000|"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace quorvane::log
