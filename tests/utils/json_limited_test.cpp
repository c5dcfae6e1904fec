/*
 * Checks that the JSON parser refuses text nested beyond a depth limit and text that is not
 * complete JSON, while brackets inside strings do not count.
 */
#include <gtest/gtest.h>

#include <string>

#include "utils/json/limited.h"

namespace quorvane::utils::json {
namespace {

using Json = nlohmann::ordered_json;

std::string nested(int levels, char open = '[', char close = ']') {
  return std::string(static_cast<std::size_t>(levels), open) +
         std::string(static_cast<std::size_t>(levels), close);
}

TEST(LimitedJson, RefusesOnlyWhatNestsTooDeep) {
  // The object around kMaxDepth arrays is a level of its own, so that case is one too deep.
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {nested(kMaxDepth), true},
      {nested(kMaxDepth + 1), false},
      {nested(200000), false},  // would overflow the stack of a recursive copy
      {R"({"a":)" + nested(kMaxDepth) + "}", false},
      // Brackets inside strings, also after escaped quotes, are text.
      {R"({"a":")" + std::string(1000, '[') + R"("})", true},
      {R"(["\"[[[[", "\\", ")" + std::string(1000, '{') + R"("])", true},
      {"", false},
      {"{\"a\":", false},
  };
  for (const auto& c : cases) {
    Json value;
    std::string error = ParseLimited(c.text, value);
    EXPECT_EQ(error.empty(), c.ok) << c.text.substr(0, 80) << " -> " << error;
    // After a refusal the value is marked as discarded, so no half-parsed content is left in it.
    EXPECT_EQ(value.is_discarded(), !c.ok);
  }
  Json value;
  // The third argument replaces the default limit: three levels against 2 are refused.
  EXPECT_EQ(ParseLimited(nested(3), value, 2), "json: nested deeper than 2 levels");
  EXPECT_EQ(ParseLimited(R"({"k":[1,{"x":null}]})", value), "");
  EXPECT_EQ(value.dump(), R"({"k":[1,{"x":null}]})");
}

}  // namespace
}  // namespace quorvane::utils::json
