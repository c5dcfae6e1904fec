#include "sym/crypt.h"

#include <string_view>

#include "sym/codec.h"
#include "utils/convert/convert.h"

namespace quorvane::sym {
namespace {

// The most any padding adds: one block of the largest block size.
constexpr std::size_t kMaxPadding = 16;

// ASCII-only comparison ignoring letter case: the selectors are plain ASCII words.
bool selects(std::string_view value, std::string_view word) {
  if (value.size() != word.size()) return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

TextResult Crypt::Encrypt(const std::string& text, const std::string& inputType,
                          const std::string& outputType) {
  factory::Bytes plain;
  if (selects(inputType, "gbk")) {
    // The text's bytes are read as GBK and re-encoded as UTF-8; what forms no GBK
    // character becomes U+FFFD.
    utils::convert::Conversion converted = utils::convert::GbkToUtf8(text);
    if (!converted.ok()) return {{}, "inputType:" + converted.error};
    plain = std::move(converted.data);
  } else {
    // Room for the padding up front, so it is appended without another copy.
    plain.reserve(text.size() + kMaxPadding);
    plain.append(text);
  }
  factory::OrError<factory::Bytes> cipher = EncryptByte(std::move(plain));
  if (!cipher.ok()) return {{}, std::move(cipher.error)};
  if (selects(outputType, "base64")) return {encodeBase64(cipher.value), {}};
  return {encodeHex(cipher.value), {}};
}

TextResult Crypt::Decrypt(const std::string& text, const std::string& inputType,
                          const std::string& outputType) {
  factory::OrError<factory::Bytes> cipher =
      selects(outputType, "base64") ? decodeBase64(text) : decodeHex(text);
  if (!cipher.ok()) return {{}, "outputType:" + cipher.error};
  factory::OrError<factory::Bytes> plain = DecryptByte(std::move(cipher.value));
  if (!plain.ok()) return {{}, "DecryptByte:" + plain.error};
  if (selects(inputType, "gbk")) {
    utils::convert::Conversion converted = utils::convert::Utf8ToGbk(plain.value);
    if (!converted.ok()) return {{}, "inputType:" + converted.error};
    return {std::move(converted.data), {}};
  }
  return {std::move(plain.value), {}};
}

}  // namespace quorvane::sym
