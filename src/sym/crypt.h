#pragma once
// The interface every cipher engine offers to the Sym service, with the text layer that
// all engines share: plaintext in UTF-8 or GBK, ciphertext in base64 or hexadecimal.
#include <string>

#include "sym/factory/types.h"

namespace quorvane::sym {

// Spare capacity after a ciphertext text: room for the reply's JSON frame around it.
inline constexpr std::size_t kTextRoom = 64;

class Crypt {
 public:
  virtual ~Crypt() = default;

  // Byte layer: the engine's own padding, chaining and un-padding. The bytes are taken by
  // value and transformed in place, so moving a large text in costs no copy.
  virtual utils::Result<factory::Bytes> EncryptByte(factory::Bytes plain) = 0;
  virtual utils::Result<factory::Bytes> DecryptByte(factory::Bytes cipher) = 0;

  // Text layer. inputType "gbk" (any letter case) reads the text's bytes as GBK before
  // encrypting and writes the decrypted bytes back as GBK; anything else uses the bytes
  // as they are. outputType "base64" (any letter case) selects base64 for the ciphertext,
  // anything else lower-case hexadecimal.
  //
  // Errors: Encrypt passes the byte layer's error unchanged; Decrypt prefixes decoding
  // errors with "outputType:", byte-layer errors with "DecryptByte:" and character-set
  // errors with "inputType:".
  // The text is taken by value: a text moved in is padded and encrypted in place. The
  // ciphertext text has kTextRoom bytes of capacity to spare, for the service's reply.
  utils::Result<std::string> Encrypt(std::string text, const std::string& inputType,
                                     const std::string& outputType);
  utils::Result<std::string> Decrypt(const std::string& text, const std::string& inputType,
                                     const std::string& outputType);
};

}  // namespace quorvane::sym
