/*
 * Builds a Twofish cipher by giving the shared block engine the Crypto++ type, a key length of 16
 * bytes and a size check.
 */
#include "sym/twofish/twofish.h"

#include <cryptopp/twofish.h>

#include "sym/des/block_crypt.h"

namespace quorvane::sym::twofish {

factory::OrError<std::unique_ptr<Crypt>> NewTwoFishCrypt(factory::CipherMode mode,
                                                         factory::PaddingMethod padding,
                                                         const std::string& key,
                                                         const std::string& iv) {
  return des::NewBlockCrypt<CryptoPP::Twofish>(mode, padding, key, iv, 16, [](std::size_t n) {
    // Accepts 128, 192 and 256-bit keys; an empty text means accepted.
    return n == 16 || n == 24 || n == 32 ? std::string() : des::KeySizeError("Twofish", n);
  });
}

}  // namespace quorvane::sym::twofish
