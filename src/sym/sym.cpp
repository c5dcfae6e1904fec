#include "sym/sym.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "sym/ciphers.h"
#include "sym/crypt.h"
#include "sym/factory/factory.h"
#include "utils/utf8/utf8.h"

namespace quorvane::sym {
namespace {

using CryptPtr = std::unique_ptr<Crypt>;

// The value of `name` in `table`, or value 0 for a name the table lacks.
template <typename Enum>
Enum lookup(const std::map<std::string, Enum>& table, const std::string& name) {
  auto it = table.find(name);
  return it == table.end() ? static_cast<Enum>(0) : it->second;
}

template <typename Engine>
utils::Result<CryptPtr> asCrypt(utils::Result<std::unique_ptr<Engine>> made) {
  if (!made.has_value()) return utils::Fail(made.error());
  return std::move(made.value());
}

utils::Result<CryptPtr> newSymCrypt(const std::string& algorithm, const std::string& key,
                                    const std::string& iv, const std::string& modeName,
                                    const std::string& paddingName, int keySize) {
  using factory::SymmetricAlgorithm;
  const auto mode = lookup(factory::CipherModes(), modeName);
  const auto padding = lookup(factory::PaddingMethods(), paddingName);
  switch (lookup(factory::SymmetricAlgorithms(), algorithm)) {
    case SymmetricAlgorithm::DES:
      return asCrypt(NewDesCrypt(mode, padding, key, iv));
    case SymmetricAlgorithm::TripleDES:
      return asCrypt(NewTripleDesCrypter(mode, padding, key, iv));
    case SymmetricAlgorithm::RC4:
      return asCrypt(NewRc4Crypt(key));
    case SymmetricAlgorithm::CAST5:
      return asCrypt(NewCast5Crypt(mode, padding, key, iv));
    case SymmetricAlgorithm::Blowfish:
      return asCrypt(NewBlowfishCrypt(mode, padding, key, iv));
    case SymmetricAlgorithm::XTea:
      return asCrypt(NewXTeaCrypt(mode, padding, key, iv));
    case SymmetricAlgorithm::TwoFish:
      return asCrypt(NewTwoFishCrypt(mode, padding, key, iv));
    case SymmetricAlgorithm::Tea:
      return asCrypt(NewTeaCrypter(mode, padding, key, iv));
    case SymmetricAlgorithm::AES:
      break;
  }
  return asCrypt(NewAesCrypt(mode, padding, key, iv, keySize));
}

// Whether a byte is ASCII that stands for itself in a reply's JSON string, by byte value.
constexpr std::array<bool, 256> plainBytes() {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c)
    plain[c] = c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
  return plain;
}

// Appends `text` as the body of a JSON string: quotes, backslashes and control characters
// escaped, "<", ">" and "&" written as \u003c, \u003e and \u0026 so the reply can sit in
// HTML, and each byte that is not part of valid UTF-8 replaced by U+FFFD.
void appendJsonString(std::string& out, const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  static constexpr std::array<bool, 256> kPlain = plainBytes();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    // A run of characters that stand for themselves goes out in one piece: a ciphertext
    // in base64 or hexadecimal is one such run.
    std::size_t plainEnd = i;
    while (plainEnd < text.size() && kPlain[bytes[plainEnd]]) ++plainEnd;
    if (plainEnd > i) {
      out.append(text, i, plainEnd - i);
      i = plainEnd;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      char32_t cp = 0;
      const std::size_t length = utils::utf8::Decode(text, i, cp);
      if (length == 0) {
        out.append("\xEF\xBF\xBD");
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (c == '\t') {
      out.append("\\t");
    } else {
      out.append("\\u00");
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 15]);
    }
    ++i;
  }
}

template <typename Operation>
std::string run(const std::string& algorithm, std::string text, const std::string& key, int keySize,
                const std::string& iv, const std::string& mode, const std::string& padding,
                Operation operation) {
  Result result;
  try {
    utils::Result<CryptPtr> crypt = newSymCrypt(algorithm, key, iv, mode, padding, keySize);
    if (!crypt.has_value()) {
      result.Msg = crypt.error();
    } else {
      utils::Result<std::string> done = operation(*crypt.value(), std::move(text));
      result.Success = done.has_value();
      // Not a conditional expression: its operands' common type, a const reference,
      // would copy a result of many megabytes.
      if (result.Success) {
        result.Msg = *std::move(done);
      } else {
        result.Msg = done.error();
      }
    }
  } catch (const std::exception& e) {
    // The engines report their failures as values; a library exception (Crypto++ or
    // std, memory exhaustion included) still ends as a reply rather than crossing the
    // bridge.
    result.Success = false;
    result.Msg = e.what();
  } catch (...) {
    result.Success = false;
    result.Msg = "internal error";
  }
  return std::move(result).Serialize();
}

}  // namespace

std::string Result::Serialize() && {
  static constexpr std::array<bool, 256> kPlain = plainBytes();
  const std::string_view head =
      Success ? R"({"success":true,"message":")" : R"({"success":false,"message":")";
  const std::string_view tail = "\"}";
  const bool plain = std::all_of(Msg.begin(), Msg.end(),
                                 [](char c) { return kPlain[static_cast<unsigned char>(c)]; });
  if (!plain || Msg.capacity() < Msg.size() + head.size() + tail.size())
    return std::as_const(*this).Serialize();
  // The message moves up behind the head, within the capacity it already has.
  const std::size_t size = Msg.size();
  Msg.resize(size + head.size() + tail.size());
  char* data = Msg.data();
  std::memmove(data + head.size(), data, size);
  std::memcpy(data, head.data(), head.size());
  std::memcpy(data + head.size() + size, tail.data(), tail.size());
  return std::move(Msg);
}

std::string Result::Serialize() const& {
  // Written directly rather than through a JSON value: the message may be many megabytes
  // and is scanned once.
  std::string out;
  out.reserve(Msg.size() + Msg.size() / 8 + 40);
  out.append(Success ? R"({"success":true,"message":")" : R"({"success":false,"message":")");
  appendJsonString(out, Msg);
  out.append("\"}");
  return out;
}

std::string Sym::Encrypt(const std::string& algorithm, std::string text, const std::string& key,
                         int keySize, const std::string& iv, const std::string& mode,
                         const std::string& padding, const std::string& inputType,
                         const std::string& outputType) {
  return run(algorithm, std::move(text), key, keySize, iv, mode, padding,
             [&](Crypt& crypt, std::string in) {
               return crypt.Encrypt(std::move(in), inputType, outputType);
             });
}

std::string Sym::Decrypt(const std::string& algorithm, std::string text, const std::string& key,
                         int keySize, const std::string& iv, const std::string& mode,
                         const std::string& padding, const std::string& inputType,
                         const std::string& outputType) {
  return run(
      algorithm, std::move(text), key, keySize, iv, mode, padding,
      [&](Crypt& crypt, std::string in) { return crypt.Decrypt(in, inputType, outputType); });
}

void Bind(bridge::Registry& registry, Sym& service) {
  registry.Bind("sym", "Sym", "Encrypt", &Sym::Encrypt, service);
  registry.Bind("sym", "Sym", "Decrypt", &Sym::Decrypt, service);
}

}  // namespace quorvane::sym
