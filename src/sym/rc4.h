#pragma once
// The RC4 engine, a stream cipher: the same text layer as the block engine, with no
// padding, IV or mode. Output has the input's length and neither direction fails. Its
// constructor, with the key rule, is NewRc4Crypt in sym/ciphers.h.
#include <cryptopp/cryptlib.h>

#include <memory>

#include "sym/crypt.h"
#include "sym/factory/factory.h"

namespace quorvane::sym::rc4 {

class Crypt : public sym::Crypt {
 public:
  // Keys both keystreams with the (already fitted) key.
  Crypt(factory::BaseCrypt base, const factory::Bytes& key);

  // XOR with the encryption keystream, which advances with use.
  utils::Result<factory::Bytes> EncryptByte(factory::Bytes plain) override;
  // XOR with a second keystream keyed alike, advanced only by decryption.
  utils::Result<factory::Bytes> DecryptByte(factory::Bytes cipher) override;

  // Made with fixed values (CBC, PKCS7, no IV, 8) like every engine's settings; no RC4
  // operation reads it.
  const factory::BaseCrypt BaseCrypt;
  std::unique_ptr<CryptoPP::SymmetricCipher> Rc4Encrypt;
  std::unique_ptr<CryptoPP::SymmetricCipher> Rc4Decrypt;
};

}  // namespace quorvane::sym::rc4
