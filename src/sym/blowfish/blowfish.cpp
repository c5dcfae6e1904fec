/*
 * Builds a Blowfish engine through the shared block constructor, with 8 as the key fitting size.
 */
#include "sym/blowfish/blowfish.h"

#include <cryptopp/blowfish.h>

#include "sym/des/block_crypt.h"

namespace quorvane::sym::blowfish {

factory::OrError<std::unique_ptr<Crypt>> NewBlowfishCrypt(factory::CipherMode mode,
                                                          factory::PaddingMethod padding,
                                                          const std::string& key,
                                                          const std::string& iv) {
  return des::NewBlockCrypt<CryptoPP::Blowfish>(mode, padding, key, iv, 8, [](std::size_t n) {
    // The range exceeds the fitting size because whole multiples of 8 keep their length: 56
    // passes, 64 is refused.
    return n >= 1 && n <= 56 ? std::string() : des::KeySizeError("Blowfish", n);
  });
}

}  // namespace quorvane::sym::blowfish
