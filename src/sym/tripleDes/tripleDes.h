#pragma once
// Three-key 3DES (EDE: K1 encrypt, K2 decrypt, K3 encrypt) over the shared block engine.
#include <memory>
#include <string>

#include "sym/des/des.h"

namespace quorvane::sym::tripleDes {

using Crypt = des::Crypt;

// Mode, padding, key, IV. The key is fitted to 24 bytes, so a 16-byte key becomes K1, K2 and eight
// zero bytes as K3. The IV is fitted to 8.
factory::OrError<std::unique_ptr<Crypt>> NewTripleDesCrypter(factory::CipherMode mode,
                                                             factory::PaddingMethod padding,
                                                             const std::string& key,
                                                             const std::string& iv);

}  // namespace quorvane::sym::tripleDes
