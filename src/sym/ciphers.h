#pragma once
// The constructors of the nine engines. Each builds a fresh engine or returns the error
// that prevented it. The block ciphers settle mode and padding and fit the IV to their
// block size first (so an unknown padding is reported before any key problem), then fit
// the key with SyncPadding, check the fitted length against the cipher's rule and key the
// Crypto++ cipher. The fitting rule means a key shorter than the size is zero-filled, a
// whole multiple of it is kept, and any other longer key is cut to the size.
#include <memory>
#include <string>

#include "sym/block_crypt.h"
#include "sym/factory/factory.h"
#include "sym/rc4.h"

namespace quorvane::sym {

using BlockCryptPtr = std::unique_ptr<block::Crypt>;

// Mode, padding, key, IV.
using BlockConstructor = utils::Result<BlockCryptPtr>(factory::CipherMode mode,
                                                      factory::PaddingMethod padding,
                                                      const std::string& key,
                                                      const std::string& iv);

// Mode, padding, key, IV, key size. The key is fitted to keySize bytes (the page sends
// 16, 24 or 32); the fitted key must be 16, 24 or 32 bytes, so with keySize 16 a 32-byte
// key is used whole as AES-256 and a 48-byte key is refused. The IV is fitted to 16.
utils::Result<BlockCryptPtr> NewAesCrypt(factory::CipherMode mode, factory::PaddingMethod padding,
                                         const std::string& key, const std::string& iv,
                                         int keySize);

// Key fitted to 8 bytes, only 8 taken (a 16-byte key is refused); 8-byte blocks.
extern BlockConstructor& NewDesCrypt;
// Three-key 3DES (EDE: K1 encrypt, K2 decrypt, K3 encrypt). Key fitted to 24 bytes, so a
// 16-byte key becomes K1, K2 and eight zero bytes as K3; 8-byte blocks.
extern BlockConstructor& NewTripleDesCrypter;
// Key fitted to 8 bytes: keys of 8, 16, ..., 56 bytes are used unchanged, longer
// multiples of 8 are refused; 8-byte blocks.
extern BlockConstructor& NewBlowfishCrypt;
// CAST-128. Key fitted to 16 bytes, only 16 taken ("CAST5: keys must be 16 bytes");
// 8-byte blocks.
extern BlockConstructor& NewCast5Crypt;
// TEA, 64 rounds, words read and written big-endian. Key fitted to 16 bytes, only 16
// taken ("tea: incorrect key size"); 8-byte blocks.
extern BlockConstructor& NewTeaCrypter;
// XTEA, 32 cycles, words read and written big-endian. Key fitted to 16 bytes, only 16
// taken; 8-byte blocks.
extern BlockConstructor& NewXTeaCrypt;
// Key fitted to 16 bytes: a 32-byte key is used unchanged (Twofish-256), a 24-byte key is
// cut to 16, a 48-byte key is refused; 16-byte blocks.
extern BlockConstructor& NewTwoFishCrypt;

// The key is fitted to 8 bytes: keys whose length is a multiple of 8 up to 256 are used
// unchanged, longer multiples of 8 are refused, any other key is zero-filled or cut to 8.
utils::Result<std::unique_ptr<rc4::Crypt>> NewRc4Crypt(const std::string& key);

}  // namespace quorvane::sym
