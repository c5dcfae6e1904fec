// The shared text codecs: base64 against RFC 4648 and Crypto++, its strict decoder's
// refusals, and UTF-8 decoding, encoding and lower case.
#include <cryptopp/base64.h>
#include <gtest/gtest.h>

#include <string>

#include "support/codec_reference.h"
#include "utils/base64/base64.h"
#include "utils/utf8/utf8.h"

namespace quorvane::utils {
namespace {

// Inputs of zero to six bytes reach each remainder of three at least twice: "f" leaves one byte
// over and ends in "==", "fo" leaves two and ends in "=", and "foo" fills its group of four
// symbols and needs no padding.
TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64::Encode(plain), encoded);
    EXPECT_EQ(base64::Decode(encoded).value(), plain);
  }
}

TEST(Base64, MatchesCryptoppAndRoundTrips) {
  testing::ForRandomBytes([](const std::string& bytes) {
    // An independent encoder catches a mistake that Encode and Decode share, which the round trip
    // below would let pass.
    EXPECT_EQ(base64::Encode(bytes), testing::CryptoppEncoded<CryptoPP::Base64Encoder>(bytes))
        << bytes.size();
    EXPECT_EQ(base64::Decode(base64::Encode(bytes)).value(), bytes) << bytes.size();
  });
}

TEST(Base64, DecodingSkipsLineBreaksOnlyAndRefusesEverythingElse) {
  EXPECT_EQ(base64::Decode("Zm9v\r\nYmFy\n").value(), "foobar");
  // Line breaks may split a group of four symbols and even the two padding signs.
  EXPECT_EQ(base64::Decode("Zm\n9vYg=\r\n=").value(), "foob");
  const struct {
    const char* text;
    const char* error;
  } refused[] = {
      {"Zm9v YmFy", "illegal base64 data at input byte 4"},
      {"Zm9v\tYmFy", "illegal base64 data at input byte 4"},
      {"Zg", "illegal base64 data at input byte 2"},  // padding required
      {"Zg=", "illegal base64 data at input byte 3"},
      {"Z===", "illegal base64 data at input byte 1"},
      {"=Zg=", "illegal base64 data at input byte 0"},
      {"Zg=a", "illegal base64 data at input byte 3"},
      {"Zg==Zg==", "illegal base64 data at input byte 4"},  // data after the padding
      {"Zm9v-_==", "illegal base64 data at input byte 4"},  // URL alphabet
      {"Zm9\xc3\xa9", "illegal base64 data at input byte 3"},
  };
  // The offset names the first byte that cannot stand where it is, or the text's length when more
  // was due: "Z===" fails at 1 because one symbol is too few to carry a byte, "Zg" at 2 because
  // its padding never comes.
  for (const auto& c : refused) EXPECT_EQ(base64::Decode(c.text).error(), c.error) << c.text;
}

TEST(Utf8, DecodesValidSequencesAndRefusesInvalidOnes) {
  const struct {
    std::string text;
    std::size_t length;
    char32_t cp;
  } cases[] = {
      {"A", 1, U'A'},
      {"\xC3\xA9", 2, U'\u00E9'},
      {"\xE4\xB8\xAD", 3, U'\u4E2D'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xC0\x80", 0, 0},          // overlong NUL
      {"\xE0\x80\xAF", 0, 0},      // overlong "/"
      {"\xED\xA0\x80", 0, 0},      // surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xE4\xB8", 0, 0},          // cut off
      {"\x80", 0, 0},              // stray continuation byte
  };
  for (const auto& c : cases) {
    char32_t cp = 0;
    // Decode returns the number of bytes the character takes and 0 for a refusal, so cp is
    // compared only for accepted cases.
    EXPECT_EQ(utf8::Decode(c.text, 0, cp), c.length) << c.text;
    if (c.length != 0) {
      EXPECT_EQ(cp, c.cp) << c.text;
      EXPECT_EQ(utf8::Encode(cp), c.text);
    }
  }
  // A surrogate and a number past U+10FFFF have no UTF-8 form, so Encode writes U+FFFD (EF BF BD)
  // in their place.
  EXPECT_EQ(utf8::Encode(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8::Encode(0x110000), "\xEF\xBF\xBD");
  // Characters of one, two and three bytes count one each, and so does the invalid FF: 4 out of 7
  // bytes.
  EXPECT_EQ(utf8::CharCount("a\xC3\xA9\xE4\xB8\xAD\xFF"), 4u);
}

TEST(Utf8, LowerCaseCoversEveryScriptAndKeepsInvalidBytes) {
  // Letters map without regard to their neighbours, so the sigma that ends the word becomes σ and
  // not the final form ς.
  EXPECT_EQ(utf8::ToLower("JSON ÉDITOR ΣΊΣΥΦΟΣ КИРИЛЛИЦА 中文"),
            "json éditor σίσυφοσ кириллица 中文");
  EXPECT_EQ(utf8::ToLower("ÄBC Straße"), "äbc straße");
  // The literals are split because a hex escape would take the following B as one more digit. The
  // length 4 counts A, FF, B and the lone lead byte C3.
  EXPECT_EQ(utf8::ToLower(std::string("A\xFF"
                                      "B\xC3",
                                      4)),
            std::string("a\xFF"
                        "b\xC3",
                        4));
}

}  // namespace
}  // namespace quorvane::utils
