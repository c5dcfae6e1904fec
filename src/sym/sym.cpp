#include "sym/sym.h"

#include <exception>
#include <memory>

#include "bridge/json.h"
#include "sym/aes/aes.h"
#include "sym/blowfish/blowfish.h"
#include "sym/cast5/cast5.h"
#include "sym/crypt.h"
#include "sym/des/des.h"
#include "sym/factory/factory.h"
#include "sym/rc4/rc4.h"
#include "sym/tea/tea.h"
#include "sym/tripleDes/tripleDes.h"
#include "sym/twofish/twofish.h"
#include "sym/xtea/xtea.h"

namespace quorvane::sym {
namespace {

using factory::OrError;
using CryptPtr = std::unique_ptr<Crypt>;

// The value of `name` in `table`, or value 0 for a name the table lacks.
template <typename Enum>
Enum lookup(const std::map<std::string, Enum>& table, const std::string& name) {
  auto it = table.find(name);
  return it == table.end() ? static_cast<Enum>(0) : it->second;
}

template <typename Engine>
OrError<CryptPtr> asCrypt(OrError<std::unique_ptr<Engine>> made) {
  if (!made.ok()) return factory::Fail<CryptPtr>(std::move(made.error));
  return {std::move(made.value), {}};
}

OrError<CryptPtr> newSymCrypt(const std::string& algorithm, const std::string& key,
                              const std::string& iv, const std::string& modeName,
                              const std::string& paddingName, int keySize) {
  using factory::SymmetricAlgorithm;
  const auto mode = lookup(factory::CipherModes(), modeName);
  const auto padding = lookup(factory::PaddingMethods(), paddingName);
  switch (lookup(factory::SymmetricAlgorithms(), algorithm)) {
    case SymmetricAlgorithm::DES:
      return asCrypt(des::NewDesCrypt(mode, padding, key, iv));
    case SymmetricAlgorithm::TripleDES:
      return asCrypt(tripleDes::NewTripleDesCrypter(mode, padding, key, iv));
    case SymmetricAlgorithm::RC4:
      return asCrypt(rc4::NewRc4Crypt(key));
    case SymmetricAlgorithm::CAST5:
      return asCrypt(cast5::NewCast5Crypt(mode, padding, key, iv));
    case SymmetricAlgorithm::Blowfish:
      return asCrypt(blowfish::NewBlowfishCrypt(mode, padding, key, iv));
    case SymmetricAlgorithm::XTea:
      return asCrypt(xtea::NewXTeaCrypt(mode, padding, key, iv));
    case SymmetricAlgorithm::TwoFish:
      return asCrypt(twofish::NewTwoFishCrypt(mode, padding, key, iv));
    case SymmetricAlgorithm::Tea:
      return asCrypt(tea::NewTeaCrypter(mode, padding, key, iv));
    case SymmetricAlgorithm::AES:
      break;
  }
  return asCrypt(aes::NewAesCrypt(mode, padding, key, iv, keySize));
}

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the byte there does
// not begin one (overlong forms, surrogates and values past U+10FFFF are invalid).
std::size_t validSequenceLength(const std::string& text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  const auto b1 = static_cast<unsigned char>(text[i + 1]);
  if (b1 < low || b1 > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Replaces each byte that does not belong to a valid UTF-8 sequence by U+FFFD, one
// replacement per byte.
std::string toValidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = validSequenceLength(text, i);
    if (length == 0) {
      out.append("\xEF\xBF\xBD");
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

template <typename Operation>
std::string run(const std::string& algorithm, const std::string& text, const std::string& key,
                int keySize, const std::string& iv, const std::string& mode,
                const std::string& padding, Operation operation) {
  Result result;
  try {
    OrError<CryptPtr> crypt = newSymCrypt(algorithm, key, iv, mode, padding, keySize);
    if (!crypt.ok()) {
      result.Msg = std::move(crypt.error);
    } else {
      TextResult done = operation(*crypt.value, text);
      result.Success = done.error.empty();
      result.Msg = result.Success ? std::move(done.result) : std::move(done.error);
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
  return result.Serialize();
}

}  // namespace

std::string Result::Serialize() const {
  bridge::Json json;
  json["success"] = Success;
  json["message"] = toValidUtf8(Msg);
  const std::string compact = bridge::Dump(json);
  // The dump holds "<", ">" and "&" only inside the message text, so escaping them here
  // keeps the document valid while making it safe to embed in HTML.
  std::string out;
  out.reserve(compact.size());
  for (char c : compact) {
    switch (c) {
      case '<':
        out.append("\\u003c");
        break;
      case '>':
        out.append("\\u003e");
        break;
      case '&':
        out.append("\\u0026");
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string Sym::Encrypt(const std::string& algorithm, const std::string& text,
                         const std::string& key, int keySize, const std::string& iv,
                         const std::string& mode, const std::string& padding,
                         const std::string& inputType, const std::string& outputType) {
  return run(algorithm, text, key, keySize, iv, mode, padding,
             [&](Crypt& crypt, const std::string& in) {
               return crypt.Encrypt(in, inputType, outputType);
             });
}

std::string Sym::Decrypt(const std::string& algorithm, const std::string& text,
                         const std::string& key, int keySize, const std::string& iv,
                         const std::string& mode, const std::string& padding,
                         const std::string& inputType, const std::string& outputType) {
  return run(algorithm, text, key, keySize, iv, mode, padding,
             [&](Crypt& crypt, const std::string& in) {
               return crypt.Decrypt(in, inputType, outputType);
             });
}

void Bind(bridge::Registry& registry, Sym& service) {
  registry.Bind("sym", "Sym", "Encrypt",
                [&service](std::string algorithm, std::string text, std::string key, int keySize,
                           std::string iv, std::string mode, std::string padding,
                           std::string inputType, std::string outputType) {
                  return service.Encrypt(algorithm, text, key, keySize, iv, mode, padding,
                                         inputType, outputType);
                });
  registry.Bind("sym", "Sym", "Decrypt",
                [&service](std::string algorithm, std::string text, std::string key, int keySize,
                           std::string iv, std::string mode, std::string padding,
                           std::string inputType, std::string outputType) {
                  return service.Decrypt(algorithm, text, key, keySize, iv, mode, padding,
                                         inputType, outputType);
                });
}

}  // namespace quorvane::sym
