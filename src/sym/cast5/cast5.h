#pragma once
// CAST5 (CAST-128) over the shared block engine.
#include <memory>
#include <string>

#include "sym/des/des.h"

namespace quorvane::sym::cast5 {

using Crypt = des::Crypt;

// Mode, padding, key, IV. The key is fitted to 16 bytes; a longer multiple of 16 is refused. The IV
// is fitted to 8.
factory::OrError<std::unique_ptr<Crypt>> NewCast5Crypt(factory::CipherMode mode,
                                                       factory::PaddingMethod padding,
                                                       const std::string& key,
                                                       const std::string& iv);

}  // namespace quorvane::sym::cast5
