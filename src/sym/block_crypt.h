#pragma once
// The block cipher engine shared by all eight block ciphers. Algorithms differ only in
// their constructors (sym/ciphers.h), which fit the key and IV and key the Crypto++
// cipher; padding, chaining and un-padding all happen here.
#include "sym/crypt.h"
#include "sym/factory/factory.h"

namespace quorvane::sym::block {

class Crypt : public sym::Crypt {
 public:
  Crypt(factory::BaseCrypt base, factory::KeyedBlock block);

  // Pads, then chains as the mode says: CBC, a keystream (CFB, CTR, OFB, any length) or
  // block by block (ECB, GCM). Fails when the IV is not one block long (in every mode) or
  // when a CBC/ECB input is not whole blocks (possible only without padding).
  utils::Result<factory::Bytes> EncryptByte(factory::Bytes plain) override;
  // Requires whole blocks in every mode, then un-pads.
  utils::Result<factory::Bytes> DecryptByte(factory::Bytes cipher) override;

  const factory::BaseCrypt BaseCrypt;
  factory::KeyedBlock Block;

 private:
  // Runs `data` through the CBC mode, the keystream or the bare block cipher of the
  // given direction.
  utils::Result<factory::Bytes> transform(factory::Bytes data, bool encrypt);
};

}  // namespace quorvane::sym::block
