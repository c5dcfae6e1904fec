#pragma once
// Conversions between GBK (code page 936, the extension of GB2312) and UTF-8.
#include <string>
#include <string_view>

namespace quorvane::utils::convert {

// Bytes in the target character set, or why the conversion failed (then data is empty).
struct Conversion {
  std::string data;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads GBK bytes and writes them as UTF-8. Byte sequences that are no GBK character
// become U+FFFD; this fails only when the converter itself is unavailable.
Conversion GbkToUtf8(std::string_view gbk);

// Reads UTF-8 bytes and writes them as GBK. Fails on invalid UTF-8 and on any character
// GBK cannot represent.
Conversion Utf8ToGbk(std::string_view utf8);

}  // namespace quorvane::utils::convert
