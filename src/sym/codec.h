#pragma once
// The ciphertext encodings of the text layer. Decoding is strict: anything that is not
// exactly the encoding fails, with a message that says where.
#include <string>
#include <string_view>

#include "sym/factory/types.h"

namespace quorvane::sym {

// RFC 4648 standard alphabet with "=" padding.
std::string encodeBase64(std::string_view bytes);
// Padding required; carriage returns and line feeds are skipped anywhere.
factory::OrError<factory::Bytes> decodeBase64(std::string_view text);

// Two lower-case digits per byte, no separators.
std::string encodeHex(std::string_view bytes);
// Pairs of digits in either letter case; an odd count or any other character fails.
factory::OrError<factory::Bytes> decodeHex(std::string_view text);

}  // namespace quorvane::sym
