#pragma once
// Twofish over the shared block engine.
#include <memory>
#include <string>

#include "sym/des/des.h"

namespace quorvane::sym::twofish {

using Crypt = des::Crypt;

// Mode, padding, key, IV. The key is fitted to 16 bytes: a 32-byte key is used unchanged
// (Twofish-256), a 24-byte key is cut to 16, a 48-byte key is refused. The IV is fitted to 16.
factory::OrError<std::unique_ptr<Crypt>> NewTwoFishCrypt(factory::CipherMode mode,
                                                         factory::PaddingMethod padding,
                                                         const std::string& key,
                                                         const std::string& iv);

}  // namespace quorvane::sym::twofish
