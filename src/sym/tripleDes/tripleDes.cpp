/*
 * Builds a 3DES cipher by giving the shared block engine the Crypto++ type, a key length of 24
 * bytes for three 8-byte DES keys, and a size check that answers an error text or nothing.
 */
#include "sym/tripleDes/tripleDes.h"

#include <cryptopp/des.h>

#include "sym/des/block_crypt.h"

namespace quorvane::sym::tripleDes {

factory::OrError<std::unique_ptr<Crypt>> NewTripleDesCrypter(factory::CipherMode mode,
                                                             factory::PaddingMethod padding,
                                                             const std::string& key,
                                                             const std::string& iv) {
  return des::NewBlockCrypt<CryptoPP::DES_EDE3>(mode, padding, key, iv, 24, [](std::size_t n) {
    return n == 24 ? std::string() : des::KeySizeError("3DES", n);
  });
}

}  // namespace quorvane::sym::tripleDes
