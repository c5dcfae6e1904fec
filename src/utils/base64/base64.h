#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding). Texts of many megabytes pass through
// here (files read for the pages, ciphertexts), so both directions are table-driven.
#include <string>
#include <string_view>

#include "utils/result.h"

namespace quorvane::utils::base64 {

// No line breaks, padded to a multiple of four characters. `room` more bytes of capacity
// are reserved after the text, for a caller that frames it without another copy.
std::string Encode(std::string_view bytes, std::size_t room = 0);

// Strict: padding is required, carriage returns and line feeds are skipped anywhere, and
// anything else outside the alphabet fails with "illegal base64 data at input byte N"
// (N counts from 0 and includes skipped line breaks).
Result<std::string> Decode(std::string_view text);

}  // namespace quorvane::utils::base64
