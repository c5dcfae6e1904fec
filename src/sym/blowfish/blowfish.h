#pragma once
// Blowfish over the shared block engine.
#include <memory>
#include <string>

#include "sym/des/des.h"

namespace quorvane::sym::blowfish {

using Crypt = des::Crypt;

// Mode, padding, key, IV. The key is fitted to 8 bytes: keys of 8, 16, ..., 56 bytes are used
// unchanged, longer multiples of 8 are refused, any other key is zero-filled or cut to 8. The IV is
// fitted to 8.
factory::OrError<std::unique_ptr<Crypt>> NewBlowfishCrypt(factory::CipherMode mode,
                                                          factory::PaddingMethod padding,
                                                          const std::string& key,
                                                          const std::string& iv);

}  // namespace quorvane::sym::blowfish
