#pragma once
// Conversions between GBK (code page 936, the extension of GB2312) and UTF-8.
#include <string>
#include <string_view>

#include "utils/result.h"

namespace quorvane::utils::convert {

// Each conversion gives the bytes in the target character set, or why it failed.

// Reads GBK bytes and writes them as UTF-8. Byte sequences that are no GBK character
// become U+FFFD; this fails only when the converter itself is unavailable.
Result<std::string> GbkToUtf8(std::string_view gbk);

// Reads UTF-8 bytes and writes them as GBK. Fails on invalid UTF-8 and on any character
// GBK cannot represent.
Result<std::string> Utf8ToGbk(std::string_view utf8);

}  // namespace quorvane::utils::convert
