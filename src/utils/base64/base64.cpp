#include "utils/base64/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace quorvane::utils::base64 {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> valuesOf() {
  std::array<std::int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}

// The two characters of every 12-bit value, first character first: a group of three
// bytes is written as two such pairs.
constexpr std::array<std::array<char, 2>, 4096> pairsOf() {
  std::array<std::array<char, 2>, 4096> pairs{};
  for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return pairs;
}

Failure illegalAt(std::size_t position) {
  return Fail("illegal base64 data at input byte " + std::to_string(position));
}

}  // namespace

std::string Encode(std::string_view bytes, std::size_t room) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::string out;
  out.reserve((n + 2) / 3 * 4 + room);
  out.resize((n + 2) / 3 * 4, '=');
  char* to = out.data();
  std::size_t i = 0;
  static constexpr auto kPairs = pairsOf();
  for (; i + 3 <= n; i += 3, to += 4) {
    const std::uint32_t group =
        std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    std::memcpy(to, kPairs[group >> 12].data(), 2);
    std::memcpy(to + 2, kPairs[group & 4095].data(), 2);
  }
  if (const std::size_t rest = n - i; rest > 0) {
    const std::uint32_t group =
        std::uint32_t{in[i]} << 16 | (rest == 2 ? std::uint32_t{in[i + 1]} << 8 : 0u);
    to[0] = kAlphabet[group >> 18];
    to[1] = kAlphabet[(group >> 12) & 63];
    if (rest == 2) to[2] = kAlphabet[(group >> 6) & 63];
  }
  return out;
}

Result<std::string> Decode(std::string_view text) {
  static constexpr auto kValues = valuesOf();
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;  // the bits of the current four-character group
  int count = 0;            // characters in the group so far
  int padding = 0;          // "=" characters in the group so far
  bool finished = false;    // a padded group ended the data
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') continue;
    if (finished) return illegalAt(i);
    int value = 0;
    if (c == '=') {
      // Padding may only fill the last one or two places of a group.
      if (count < 2) return illegalAt(i);
      ++padding;
    } else {
      value = kValues[static_cast<unsigned char>(c)];
      if (value < 0 || padding > 0) return illegalAt(i);
    }
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++count < 4) continue;
    const char bytes[3] = {static_cast<char>(group >> 16), static_cast<char>(group >> 8),
                           static_cast<char>(group)};
    out.append(bytes, static_cast<std::size_t>(3 - padding));
    finished = padding > 0;
    group = 0;
    count = 0;
  }
  if (count != 0) return illegalAt(text.size());
  return out;
}

}  // namespace quorvane::utils::base64
