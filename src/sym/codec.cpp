/*
 * Turns bytes into hexadecimal text and back. Decoding takes two characters per byte and stops at
 * the first error, giving the zero-based position of a bad digit.
 */
#include "sym/codec.h"

namespace quorvane::sym {
namespace {

std::string atByte(const char* what, std::size_t position) {
  return std::string(what) + " at input byte " + std::to_string(position);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string encodeHex(std::string_view bytes, std::size_t room) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Reserving before the resize keeps the extra room as spare capacity, outside the text's length.
  out.reserve(bytes.size() * 2 + room);
  out.resize(bytes.size() * 2);
  char* to = out.data();
  for (const char c : bytes) {
    // Unsigned, so bytes from 0x80 up cannot give a negative index; 0xAF becomes "af".
    const auto b = static_cast<unsigned char>(c);
    *to++ = kDigits[b >> 4];
    *to++ = kDigits[b & 15];
  }
  return out;
}

utils::Result<factory::Bytes> decodeHex(std::string_view text) {
  factory::Bytes out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexValue(text[i]);
    if (high < 0) return utils::Fail(atByte("invalid hex digit", i));
    // Tested after the first digit, so "abc" reports an odd length but "abz" a bad digit at byte
    // 2.
    if (i + 1 == text.size()) return utils::Fail("odd length hex string");
    const int low = hexValue(text[i + 1]);
    if (low < 0) return utils::Fail(atByte("invalid hex digit", i + 1));
    out.push_back(static_cast<char>(high << 4 | low));
  }
  return out;
}

}  // namespace quorvane::sym
