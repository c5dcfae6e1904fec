// The ciphertext encodings: RFC 4648 vectors, Crypto++'s encoders as reference, and the
// strict decoders' refusals.
#include "sym/codec.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quorvane::sym {
namespace {

TEST(Codec, Rfc4648Vectors) {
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
    EXPECT_EQ(encodeBase64(plain), encoded);
    EXPECT_EQ(decodeBase64(encoded).value, plain);
  }
  EXPECT_EQ(encodeHex("foobar\xff"), "666f6f626172ff");
  EXPECT_EQ(decodeHex("666F6f626172FF").value, "foobar\xff");
}

std::string Reference(std::string_view bytes, bool base64) {
  std::string out;
  CryptoPP::BufferedTransformation* sink = new CryptoPP::StringSink(out);
  CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(), true,
                         base64 ? static_cast<CryptoPP::BufferedTransformation*>(
                                      new CryptoPP::Base64Encoder(sink, false))
                                : new CryptoPP::HexEncoder(sink, false));
  return out;
}

TEST(Codec, MatchesCryptoppAndRoundTrips) {
  std::mt19937 random(7);
  for (std::size_t length = 0; length < 300; ++length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    EXPECT_EQ(encodeBase64(bytes), Reference(bytes, true)) << length;
    EXPECT_EQ(encodeHex(bytes), Reference(bytes, false)) << length;
    EXPECT_EQ(decodeBase64(encodeBase64(bytes)).value, bytes) << length;
    EXPECT_EQ(decodeHex(encodeHex(bytes)).value, bytes) << length;
  }
}

TEST(Codec, Base64SkipsLineBreaksOnly) {
  EXPECT_EQ(decodeBase64("Zm9v\r\nYmFy\n").value, "foobar");
  EXPECT_EQ(decodeBase64("Zm\n9vYg=\r\n=").value, "foob");
  EXPECT_FALSE(decodeBase64("Zm9v YmFy").ok());
  EXPECT_FALSE(decodeBase64("Zm9v\tYmFy").ok());
}

TEST(Codec, StrictDecodersRefuse) {
  const struct {
    const char* text;
    const char* error;
  } base64[] = {
      {"Zg", "illegal base64 data at input byte 2"},  // padding required
      {"Zg=", "illegal base64 data at input byte 3"},
      {"Z===", "illegal base64 data at input byte 1"},
      {"=Zg=", "illegal base64 data at input byte 0"},
      {"Zg=a", "illegal base64 data at input byte 3"},
      {"Zg==Zg==", "illegal base64 data at input byte 4"},  // data after the padding
      {"Zm9v-_==", "illegal base64 data at input byte 4"},  // URL alphabet
      {"Zm9\xc3\xa9", "illegal base64 data at input byte 3"},
  };
  for (const auto& c : base64) EXPECT_EQ(decodeBase64(c.text).error, c.error) << c.text;
  const struct {
    const char* text;
    const char* error;
  } hex[] = {
      {"abc", "odd length hex string"},
      {"0x12", "invalid hex digit at input byte 1"},
      {"12 34", "invalid hex digit at input byte 2"},
      {"g0", "invalid hex digit at input byte 0"},
  };
  for (const auto& c : hex) EXPECT_EQ(decodeHex(c.text).error, c.error) << c.text;
}

}  // namespace
}  // namespace quorvane::sym
