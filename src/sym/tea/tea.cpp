/*
 * Builds a TEA cipher by giving the shared block engine the Crypto++ type, a key length of 16
 * bytes and a size check whose empty text means the key is accepted.
 */
#include "sym/tea/tea.h"

#include <cryptopp/tea.h>

#include "sym/des/block_crypt.h"

namespace quorvane::sym::tea {

factory::OrError<std::unique_ptr<Crypt>> NewTeaCrypter(factory::CipherMode mode,
                                                       factory::PaddingMethod padding,
                                                       const std::string& key,
                                                       const std::string& iv) {
  return des::NewBlockCrypt<CryptoPP::TEA>(mode, padding, key, iv, 16, [](std::size_t n) {
    return n == 16 ? std::string() : std::string("tea: incorrect key size");
  });
}

}  // namespace quorvane::sym::tea
