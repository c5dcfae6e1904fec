#pragma once
// The Sym bound service: encrypts and decrypts a text with an algorithm, key, IV, mode and
// padding named by text, and answers a serialised Result. It keeps no state, so calls
// may run concurrently; nothing throws out of it.
#include <string>

#include "bridge/registry.h"

namespace quorvane::sym {

// The reply of every call.
struct Result {
  bool Success = false;
  std::string Msg;  // the result text on success, the error text on failure

  // {"success":...,"message":"..."} with "<", ">" and "&" written as \u003c, \u003e and
  // \u0026, and every byte that is not part of valid UTF-8 replaced by U+FFFD.
  std::string Serialize() const&;
  // The same text, made in the message's own memory when the message needs no escaping
  // and has room for the frame (a ciphertext of many megabytes is then not copied).
  std::string Serialize() &&;
};

class Sym {
 public:
  // Names not in their table (letter case counts) fall back to value 0: algorithm AES,
  // mode CBC, padding PKCS5. keySize is used by AES only, iv/mode/padding not by RC4.
  // The text is taken by value: a text moved in is encrypted in its own memory.
  std::string Encrypt(const std::string& algorithm, std::string text, const std::string& key,
                      int keySize, const std::string& iv, const std::string& mode,
                      const std::string& padding, const std::string& inputType,
                      const std::string& outputType);
  std::string Decrypt(const std::string& algorithm, std::string text, const std::string& key,
                      int keySize, const std::string& iv, const std::string& mode,
                      const std::string& padding, const std::string& inputType,
                      const std::string& outputType);
};

// Registers "sym"/"Sym"/"Encrypt" and "Decrypt".
void Bind(bridge::Registry& registry, Sym& service);

}  // namespace quorvane::sym
