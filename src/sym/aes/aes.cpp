/*
 * Builds an AES engine by handing its arguments to the shared block constructor, together with a
 * check on key length.
 */
#include "sym/aes/aes.h"

#include <cryptopp/aes.h>

#include "sym/des/block_crypt.h"

namespace quorvane::sym::aes {

factory::OrError<std::unique_ptr<Crypt>> NewAesCrypt(factory::CipherMode mode,
                                                     factory::PaddingMethod padding,
                                                     const std::string& key, const std::string& iv,
                                                     int keySize) {
  return des::NewBlockCrypt<CryptoPP::AES>(mode, padding, key, iv, keySize, [](std::size_t n) {
    // Empty text means the length is accepted: 24 passes, while 48 yields the error text.
    return n == 16 || n == 24 || n == 32 ? std::string() : des::KeySizeError("AES", n);
  });
}

}  // namespace quorvane::sym::aes
