/*
 * Builds an XTEA cipher by giving the shared block engine the Crypto++ type, a key length of 16
 * bytes and a check that answers an error text for another size.
 */
#include "sym/xtea/xtea.h"

#include <cryptopp/tea.h>

#include "sym/des/block_crypt.h"

namespace quorvane::sym::xtea {

factory::OrError<std::unique_ptr<Crypt>> NewXTeaCrypt(factory::CipherMode mode,
                                                      factory::PaddingMethod padding,
                                                      const std::string& key,
                                                      const std::string& iv) {
  return des::NewBlockCrypt<CryptoPP::XTEA>(mode, padding, key, iv, 16, [](std::size_t n) {
    return n == 16 ? std::string() : des::KeySizeError("XTEA", n);
  });
}

}  // namespace quorvane::sym::xtea
