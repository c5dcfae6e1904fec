#include "sym/crypt.h"

#include <string_view>

#include "sym/codec.h"
#include "utils/base64/base64.h"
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

utils::Result<std::string> Crypt::Encrypt(std::string text, const std::string& inputType,
                                          const std::string& outputType) {
  factory::Bytes plain;
  if (selects(inputType, "gbk")) {
    // The text's bytes are read as GBK and re-encoded as UTF-8; what forms no GBK
    // character becomes U+FFFD.
    utils::Result<std::string> converted = utils::convert::GbkToUtf8(text);
    if (!converted) return utils::Fail("inputType:" + converted.error());
    plain = *std::move(converted);
  } else {
    // Room for the padding up front, so it is appended without another copy (none is
    // made when the text already has that room).
    plain = std::move(text);
    plain.reserve(plain.size() + kMaxPadding);
  }
  utils::Result<factory::Bytes> cipher = EncryptByte(std::move(plain));
  if (!cipher) return utils::Fail(cipher.error());
  if (selects(outputType, "base64")) return utils::base64::Encode(*cipher, kTextRoom);
  return encodeHex(*cipher, kTextRoom);
}

utils::Result<std::string> Crypt::Decrypt(const std::string& text, const std::string& inputType,
                                          const std::string& outputType) {
  utils::Result<factory::Bytes> cipher =
      selects(outputType, "base64") ? utils::base64::Decode(text) : decodeHex(text);
  if (!cipher) return utils::Fail("outputType:" + cipher.error());
  utils::Result<factory::Bytes> plain = DecryptByte(*std::move(cipher));
  if (!plain) return utils::Fail("DecryptByte:" + plain.error());
  if (!selects(inputType, "gbk")) return plain;
  utils::Result<std::string> converted = utils::convert::Utf8ToGbk(*plain);
  if (!converted) return utils::Fail("inputType:" + converted.error());
  return converted;
}

}  // namespace quorvane::sym
