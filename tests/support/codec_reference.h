#pragma once
// Cross-checks of the program's text codecs against Crypto++'s encoders: the same random
// bytes (the same at every run) at every length from 0 to 299.
#include <cryptopp/filters.h>

#include <cstddef>
#include <random>
#include <string>

namespace quorvane::testing {

// What a Crypto++ encoder whose second argument is false (no line breaks in base64,
// lower-case hex) makes of the bytes.
template <typename Encoder>
std::string CryptoppEncoded(const std::string& bytes) {
  std::string encoded;
  CryptoPP::StringSource(bytes, true, new Encoder(new CryptoPP::StringSink(encoded), false));
  return encoded;
}

// Calls check(bytes) for random bytes of every length from 0 to 299.
template <typename Check>
void ForRandomBytes(Check check) {
  std::mt19937 random(7);
  for (std::size_t length = 0; length < 300; ++length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    check(bytes);
  }
}

}  // namespace quorvane::testing
