// GBK <-> UTF-8 conversions.
#include "utils/convert/convert.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::utils::convert {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Gbk, OneCharacterBothWays) {
  const Result<std::string> utf8 = GbkToUtf8("\xC4\xE3");
  ASSERT_TRUE(utf8.has_value()) << utf8.error();
  EXPECT_EQ(utf8.value_or(""), "\xE4\xBD\xA0");  // U+4F60

  const Result<std::string> gbk = Utf8ToGbk("\xE4\xBD\xA0");
  ASSERT_TRUE(gbk.has_value()) << gbk.error();
  EXPECT_EQ(gbk.value_or(""), "\xC4\xE3");
}

TEST(Gbk, EmptyAndAsciiPassThrough) {
  EXPECT_EQ(GbkToUtf8("").value_or(""), "");
  EXPECT_TRUE(Utf8ToGbk("").has_value());
  EXPECT_EQ(GbkToUtf8("plain ascii 123").value_or(""), "plain ascii 123");
  EXPECT_EQ(Utf8ToGbk("plain ascii 123").value_or(""), "plain ascii 123");
}

TEST(Gbk, EmojiHasNoGbkForm) {
  const Result<std::string> gbk = Utf8ToGbk("a\xF0\x9F\x98\x80");  // U+1F600
  EXPECT_FALSE(gbk.has_value());
  EXPECT_EQ(gbk.value_or(""), "");
  EXPECT_EQ(gbk.error(), "character U+1F600 at byte 1 has no GBK form");
  EXPECT_EQ(Utf8ToGbk(kReplacement).error(), "character U+FFFD at byte 0 has no GBK form");
}

TEST(Gbk, InvalidUtf8IsRefused) {
  for (const std::string bad : {"\xFF", "ab\xE4\xBD", "\xC0\x80", "\xED\xA0\x80"}) {
    const Result<std::string> gbk = Utf8ToGbk(bad);
    EXPECT_FALSE(gbk.has_value()) << bad;
    EXPECT_EQ(gbk.error().rfind("invalid UTF-8 at byte", 0), 0u) << gbk.error();
  }
}

// Undecodable GBK becomes U+FFFD and the rest is still decoded.
TEST(Gbk, UndecodableBytesBecomeReplacementCharacters) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"\xC4", kReplacement},                           // lead byte at the end
      {"\xC4\xE3\xC4", "\xE4\xBD\xA0" + kReplacement},  // 你 and a lone lead byte
      {"\xC4"
       "0",
       kReplacement + "0"},  // no GBK trail byte: the ASCII byte survives
      {"\xFF"
       "b",
       kReplacement + "b"},                             // never a lead byte
      {"\xE4\xBD\xA0", "\xE6\xB5\xA3" + kReplacement},  // 你 in UTF-8 read as GBK
  };
  for (const auto& c : cases) {
    const Result<std::string> utf8 = GbkToUtf8(c.in);
    ASSERT_TRUE(utf8.has_value()) << utf8.error();
    EXPECT_EQ(utf8.value_or(""), c.out);
  }
}

// Longer than the converter's 4096-byte buffer, in both directions.
TEST(Gbk, LongTextsCrossBufferBoundaries) {
  std::string gbk, utf8;
  for (int i = 0; i < 5000; ++i) {
    gbk +=
        "\xC4\xE3"
        "a";
    utf8 +=
        "\xE4\xBD\xA0"
        "a";
  }
  EXPECT_EQ(GbkToUtf8(gbk).value_or(""), utf8);
  EXPECT_EQ(Utf8ToGbk(utf8).value_or(""), gbk);
  // A bad byte deep inside a long text is still replaced alone.
  std::string broken = gbk;
  broken[9000] = '\xFF';
  const std::string decoded = GbkToUtf8(broken).value_or("");
  EXPECT_NE(decoded.find(kReplacement), std::string::npos);
  EXPECT_EQ(decoded.size(), utf8.size() + kReplacement.size() - 1);
}

}  // namespace
}  // namespace quorvane::utils::convert
