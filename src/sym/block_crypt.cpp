/*
 * Encrypts and decrypts byte strings with one keyed block cipher. Encryption pads and then
 * transforms; decryption transforms and then un-pads. Both check the IV length first and share one
 * transform step, which picks a keystream, CBC or the bare cipher and overwrites the buffer it was
 * given.
 */
#include "sym/block_crypt.h"

#include <cryptopp/cryptlib.h>

#include <string>
#include <utility>

namespace quorvane::sym::block {

using factory::Bytes;

Crypt::Crypt(factory::BaseCrypt base, factory::KeyedBlock block)
    : BaseCrypt(std::move(base)), Block(std::move(block)) {}

// Crypto++ transforms may run in place (output buffer == input buffer), which spares a
// second copy of large texts.
utils::Result<Bytes> Crypt::transform(Bytes data, bool encrypt) {
  if (data.empty()) return data;
  auto* bytes = reinterpret_cast<CryptoPP::byte*>(data.data());
  const factory::ModeFactory& cbc = encrypt ? BaseCrypt.EncryptCBCMode : BaseCrypt.DecryptCBCMode;
  const factory::ModeFactory& keystream =
      encrypt ? BaseCrypt.CipherEncryptModeFactory : BaseCrypt.CipherDecryptModeFactory;
  // Tested before the whole-block check because a keystream takes any length, such as 5 unpadded
  // bytes.
  if (keystream) {
    keystream(Block, BaseCrypt.Iv)->ProcessData(bytes, bytes, data.size());
    return data;
  }
  // Only encryption can fail here, since DecryptByte has already made the same check.
  if (data.size() % Block.BlockSize() != 0) {
    return utils::Fail("plainText is not a multiple of the block size");
  }
  if (cbc) {
    cbc(Block, BaseCrypt.Iv)->ProcessData(bytes, bytes, data.size());
  } else {
    const CryptoPP::BlockCipher& cipher = encrypt ? *Block.encryption : *Block.decryption;
    // The null argument means no XOR with other data, so blocks stay independent and equal
    // plaintext blocks give equal ciphertext blocks.
    cipher.AdvancedProcessBlocks(bytes, nullptr, bytes, data.size(),
                                 CryptoPP::BlockTransformation::BT_AllowParallel);
  }
  return data;
}

utils::Result<Bytes> Crypt::EncryptByte(Bytes plain) {
  const std::size_t blockSize = Block.BlockSize();
  if (BaseCrypt.Iv.size() != blockSize) {
    return utils::Fail("invalid iv length, must be " + std::to_string(blockSize));
  }
  return transform(BaseCrypt.Padding(std::move(plain), static_cast<int>(blockSize)), true);
}

utils::Result<Bytes> Crypt::DecryptByte(Bytes cipher) {
  const std::size_t blockSize = Block.BlockSize();
  if (BaseCrypt.Iv.size() != blockSize) {
    return utils::Fail("invalid iv length, must be " + std::to_string(blockSize));
  }
  // Checked here because the keystream branch of transform would accept any length: 20 bytes with
  // 16-byte blocks fail even in CTR.
  if (cipher.size() % blockSize != 0) {
    return utils::Fail("cipherText is not a multiple of the block size");
  }
  utils::Result<Bytes> plain = transform(std::move(cipher), false);
  if (!plain.has_value()) return plain;
  return BaseCrypt.UnPadding(std::move(plain.value()));
}

}  // namespace quorvane::sym::block
