/*
 * Converts between UTF-8 bytes and code points, and lowercases text on top of that. Decode holds
 * all the validation; ToLower advances by the length it returns and writes the mapped code point
 * back through Append. CharCount does not validate and only looks at the top bits of each byte.
 * The one piece of shared state is the locale object, built on first use and kept for the life of
 * the process.
 */
#include "utils/utf8/utf8.h"

#include <locale.h>
#include <wctype.h>

namespace quorvane::utils::utf8 {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The C.UTF-8 character classes (only LC_CTYPE is loaded: launcher queries wait for it).
locale_t classes() {
  static const locale_t loc = [] {
    locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    // The fallback duplicates the global locale because towlower_l must not be given
    // LC_GLOBAL_LOCALE itself.
    return l ? l : ::duplocale(LC_GLOBAL_LOCALE);
  }();
  return loc;
}

}  // namespace

// The caller must keep at below text.size(), as the first byte is read unchecked. On a return of
// 0, cp is left untouched.
std::size_t Decode(std::string_view text, std::size_t at, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t value = 0;
  // C0 and C1 could only start overlong forms, and leads above F4 only values past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if (!isContinuation(next)) return 0;
    // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    value = (value << 6) | (next & 0x3F);
  }
  // Indexed by length: E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, and is
  // refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  cp = value;
  return length;
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Encode(char32_t cp) {
  std::string out;
  Append(out, cp);
  return out;
}

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += isContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
  return count;
}

std::string ToLower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = Decode(text, i, cp);
    if (length == 0) {
      // Moving on by a single byte guarantees progress and lets decoding resume at the next valid
      // lead.
      out += text[i++];
      continue;
    }
    // The lower-case form may take a different number of bytes, so i moves by the length read, not
    // the length written.
    Append(out, static_cast<char32_t>(::towlower_l(static_cast<wint_t>(cp), classes())));
    i += length;
  }
  return out;
}

}  // namespace quorvane::utils::utf8
