#pragma once
// AES over the shared block engine.
#include <memory>
#include <string>

#include "sym/des/des.h"

namespace quorvane::sym::aes {

using Crypt = des::Crypt;

// Mode, padding, key, IV, key size. The key is fitted to keySize bytes (the page sends
// 16, 24 or 32); the fitted key must be 16, 24 or 32 bytes, so with keySize 16 a 32-byte
// key is used whole as AES-256 and a 48-byte key is refused. The IV is fitted to 16.
factory::OrError<std::unique_ptr<Crypt>> NewAesCrypt(factory::CipherMode mode,
                                                     factory::PaddingMethod padding,
                                                     const std::string& key, const std::string& iv,
                                                     int keySize);

}  // namespace quorvane::sym::aes
