#pragma once
// Small helpers shared by the sym tests.
#include <string>
#include <string_view>

#include "sym/codec.h"

namespace quorvane::sym::testing {

// Bytes from hexadecimal text; the tests only pass well-formed text.
inline std::string Unhex(std::string_view hex) { return decodeHex(hex).value(); }

inline std::string Hex(std::string_view bytes) { return encodeHex(bytes); }

}  // namespace quorvane::sym::testing
