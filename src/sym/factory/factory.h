#pragma once
// What every cipher of the symmetric encryption tool shares: the name tables, the
// padding rules, key and IV fitting, and the per-instance settings record BaseCrypt.
#include <cstddef>
#include <string>

#include "sym/factory/cipher_mode_factory.h"
#include "sym/factory/padding_method_factory.h"
#include "sym/factory/symmetric_algorithm_factory.h"
#include "sym/factory/types.h"

namespace quorvane::sym::factory {

// Fits a key or IV to `size` bytes: empty data becomes `size` zero bytes; data whose
// length is a whole multiple of `size` (twice the size and more too) is kept unchanged;
// shorter data is zero-filled up to `size`; any other longer data is cut to `size`. A
// size below 1 fits nothing and returns the data unchanged.
Bytes SyncPadding(const Bytes& data, int size);

// The length SyncPadding would return for data of `length` bytes, without building it,
// so a caller can refuse an absurd size before allocating it.
std::size_t SyncPaddingLength(std::size_t length, int size);

// The settings of one cipher instance, fixed at construction. At most one of the two
// mode groups is set (keystream pair for CFB/CTR/OFB, CBC pair for CBC); with neither
// the engine works block by block (ECB, GCM and unknown modes).
struct BaseCrypt {
  ModeFactory CipherEncryptModeFactory;
  ModeFactory CipherDecryptModeFactory;
  ModeFactory EncryptCBCMode;
  ModeFactory DecryptCBCMode;
  PaddingFunc Padding;
  UnPaddingFunc UnPadding;
  Bytes Iv;           // already fitted to KeyLength
  int KeyLength = 0;  // the block size the IV was fitted to; kept for reference only
};

// Fits the IV to keyLength (engines pass their block size) and picks the mode and padding
// callables. Fails with "invalid padding method" for an unknown padding value.
utils::Result<BaseCrypt> NewBaseCrypt(CipherMode mode, PaddingMethod padding, const Bytes& iv,
                                      int keyLength);

}  // namespace quorvane::sym::factory
