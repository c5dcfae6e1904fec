#include "sym/codec.h"

#include <array>
#include <cstdint>

namespace quorvane::sym {
namespace {

using factory::Bytes;
using factory::Fail;
using factory::OrError;

std::string atByte(const char* what, std::size_t position) {
  return std::string(what) + " at input byte " + std::to_string(position);
}

constexpr std::array<std::int8_t, 256> base64Values() {
  std::array<std::int8_t, 256> values{};
  for (auto& v : values) v = -1;
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Table-driven encoders: texts of many megabytes pass through here, and a byte-wise filter
// pipeline is several times slower.
std::string encodeBase64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::string out((n + 2) / 3 * 4, '=');
  char* to = out.data();
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3, to += 4) {
    const std::uint32_t group =
        std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    to[0] = kAlphabet[group >> 18];
    to[1] = kAlphabet[(group >> 12) & 63];
    to[2] = kAlphabet[(group >> 6) & 63];
    to[3] = kAlphabet[group & 63];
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

std::string encodeHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(bytes.size() * 2, '\0');
  char* to = out.data();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    *to++ = kDigits[b >> 4];
    *to++ = kDigits[b & 15];
  }
  return out;
}

OrError<Bytes> decodeBase64(std::string_view text) {
  static constexpr auto kValues = base64Values();
  OrError<Bytes> result;
  Bytes& out = result.value;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;  // the bits of the current four-character group
  int count = 0;            // characters in the group so far
  int padding = 0;          // "=" characters in the group so far
  bool finished = false;    // a padded group ended the data
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') continue;
    if (finished) return Fail<Bytes>(atByte("illegal base64 data", i));
    int value = 0;
    if (c == '=') {
      // Padding may only fill the last one or two places of a group.
      if (count < 2) return Fail<Bytes>(atByte("illegal base64 data", i));
      ++padding;
    } else {
      value = kValues[static_cast<unsigned char>(c)];
      if (value < 0 || padding > 0) return Fail<Bytes>(atByte("illegal base64 data", i));
    }
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++count < 4) continue;
    const char bytes[3] = {static_cast<char>(group >> 16), static_cast<char>(group >> 8),
                           static_cast<char>(group)};
    out.append(bytes, 3 - padding);
    finished = padding > 0;
    group = 0;
    count = 0;
  }
  if (count != 0) return Fail<Bytes>(atByte("illegal base64 data", text.size()));
  return result;
}

OrError<Bytes> decodeHex(std::string_view text) {
  OrError<Bytes> result;
  Bytes& out = result.value;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexValue(text[i]);
    if (high < 0) return Fail<Bytes>(atByte("invalid hex digit", i));
    if (i + 1 == text.size()) return Fail<Bytes>("odd length hex string");
    const int low = hexValue(text[i + 1]);
    if (low < 0) return Fail<Bytes>(atByte("invalid hex digit", i + 1));
    out.push_back(static_cast<char>(high << 4 | low));
  }
  return result;
}

}  // namespace quorvane::sym
