/*
 * Builds a CAST5 engine through the shared block constructor, with 16 as the key fitting size.
 */
#include "sym/cast5/cast5.h"

#include <cryptopp/cast.h>

#include "sym/des/block_crypt.h"

namespace quorvane::sym::cast5 {

factory::OrError<std::unique_ptr<Crypt>> NewCast5Crypt(factory::CipherMode mode,
                                                       factory::PaddingMethod padding,
                                                       const std::string& key,
                                                       const std::string& iv) {
  return des::NewBlockCrypt<CryptoPP::CAST128>(mode, padding, key, iv, 16, [](std::size_t n) {
    // A 32-byte key is a whole multiple of 16, so it keeps its length in fitting and is refused
    // here.
    return n == 16 ? std::string() : std::string("CAST5: keys must be 16 bytes");
  });
}

}  // namespace quorvane::sym::cast5
