#pragma once
// The block cipher engine shared by all eight block ciphers, and the DES constructor.
// Algorithms differ only in their constructors, which fit the key and IV and key the
// Crypto++ cipher; padding, chaining and un-padding all happen here.
#include <memory>
#include <string>

#include "sym/crypt.h"
#include "sym/factory/factory.h"

namespace quorvane::sym::des {

class Crypt : public sym::Crypt {
 public:
  Crypt(factory::BaseCrypt base, factory::KeyedBlock block);

  // Pads, then chains as the mode says: CBC, a keystream (CFB, CTR, OFB, any length) or
  // block by block (ECB, GCM). Fails when the IV is not one block long (in every mode) or
  // when a CBC/ECB input is not whole blocks (possible only without padding).
  factory::OrError<factory::Bytes> EncryptByte(factory::Bytes plain) override;
  // Requires whole blocks in every mode, then un-pads.
  factory::OrError<factory::Bytes> DecryptByte(factory::Bytes cipher) override;

  const factory::BaseCrypt BaseCrypt;
  factory::KeyedBlock Block;

 private:
  // Checks the IV, then runs `data` through the CBC mode, the keystream or the bare
  // block cipher of the given direction.
  factory::OrError<factory::Bytes> transform(factory::Bytes data, bool encrypt);
};

// Mode, padding, key, IV. The key is fitted to 8 bytes; a key whose length is a multiple
// of 8 other than 8 is refused.
factory::OrError<std::unique_ptr<Crypt>> NewDesCrypt(factory::CipherMode mode,
                                                     factory::PaddingMethod padding,
                                                     const std::string& key, const std::string& iv);

}  // namespace quorvane::sym::des
