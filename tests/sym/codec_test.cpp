// The hexadecimal ciphertext encoding: Crypto++'s encoder as reference and the strict
// decoder's refusals (base64 is tested with the other shared codecs).
#include "sym/codec.h"

#include <cryptopp/hex.h>
#include <gtest/gtest.h>

#include <string>

#include "support/codec_reference.h"

namespace quorvane::sym {
namespace {

TEST(Codec, HexMatchesCryptoppAndRoundTrips) {
  EXPECT_EQ(encodeHex("foobar\xff"), "666f6f626172ff");
  EXPECT_EQ(decodeHex("666F6f626172FF").value(), "foobar\xff");
  testing::ForRandomBytes([](const std::string& bytes) {
    EXPECT_EQ(encodeHex(bytes), testing::CryptoppEncoded<CryptoPP::HexEncoder>(bytes))
        << bytes.size();
    EXPECT_EQ(decodeHex(encodeHex(bytes)).value(), bytes) << bytes.size();
  });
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
