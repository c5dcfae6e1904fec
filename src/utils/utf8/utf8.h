#pragma once
// UTF-8 text, one code point at a time: decoding with validation, encoding, counting and
// Unicode lower case. Invalid input is never an error here; each caller says what an
// invalid byte becomes (kept, replaced by U+FFFD, skipped).
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::utils::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the sequence that starts at text[at]: returns its length (1 to 4) and sets cp,
// or returns 0 when no valid sequence starts there (a stray continuation byte, a cut-off
// sequence, an overlong form, a surrogate or a value past U+10FFFF).
std::size_t Decode(std::string_view text, std::size_t at, char32_t& cp);

// Appends the UTF-8 form of cp; surrogates and values past U+10FFFF become U+FFFD.
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);

// Number of code points, counting every byte that does not continue a sequence (so each
// invalid byte counts as one).
std::size_t CharCount(std::string_view text);

// Unicode simple lower case, code point by code point (not only ASCII), so that texts in
// any script compare without regard to case. Bytes that are not valid UTF-8 stay as they
// are.
std::string ToLower(std::string_view text);

}  // namespace quorvane::utils::utf8
