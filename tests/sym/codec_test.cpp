// The hexadecimal ciphertext encoding: Crypto++'s encoder as reference and the strict
// decoder's refusals (base64 is tested with the other shared codecs).
#include "sym/codec.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quorvane::sym {
namespace {

TEST(Codec, HexMatchesCryptoppAndRoundTrips) {
  EXPECT_EQ(encodeHex("foobar\xff"), "666f6f626172ff");
  EXPECT_EQ(decodeHex("666F6f626172FF").value(), "foobar\xff");
  std::mt19937 random(7);
  for (std::size_t length = 0; length < 300; ++length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    std::string reference;
    CryptoPP::StringSource(bytes, true,
                           new CryptoPP::HexEncoder(new CryptoPP::StringSink(reference), false));
    EXPECT_EQ(encodeHex(bytes), reference) << length;
    EXPECT_EQ(decodeHex(encodeHex(bytes)).value(), bytes) << length;
  }
}

TEST(Codec, StrictHexDecoderRefuses) {
  const struct {
    const char* text;
    const char* error;
  } hex[] = {
      {"abc", "odd length hex string"},
      {"0x12", "invalid hex digit at input byte 1"},
      {"12 34", "invalid hex digit at input byte 2"},
      {"g0", "invalid hex digit at input byte 0"},
  };
  for (const auto& c : hex) EXPECT_EQ(decodeHex(c.text).error(), c.error) << c.text;
}

}  // namespace
}  // namespace quorvane::sym
