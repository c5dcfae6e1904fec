#pragma once
// The hexadecimal ciphertext encoding of the text layer (base64 is utils::base64).
// Decoding is strict: anything that is not exactly the encoding fails, with a message
// that says where.
#include <string>
#include <string_view>

#include "sym/factory/types.h"
#include "utils/result.h"

namespace quorvane::sym {

// Two lower-case digits per byte, no separators.
std::string encodeHex(std::string_view bytes, std::size_t room = 0);
// Pairs of digits in either letter case; an odd count or any other character fails.
utils::Result<factory::Bytes> decodeHex(std::string_view text);

}  // namespace quorvane::sym
