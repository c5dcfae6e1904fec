/*
 * Encrypts and decrypts whole byte strings with a keyed block cipher, and builds the DES instance.
 * Encryption checks the IV length, pads, then calls transform; decryption checks the IV and the
 * input length, calls transform, then un-pads. A chained mode gets a new mode object from the
 * stored IV on each call, so no chaining state passes between calls.
 */
#include "sym/des/des.h"

#include <cryptopp/des.h>

#include "sym/des/block_crypt.h"

namespace quorvane::sym::des {

using factory::Bytes;
using factory::Fail;
using factory::OrError;

std::string KeySizeError(std::string_view algorithm, std::size_t length) {
  return std::string(algorithm) + ": invalid key size " + std::to_string(length) + " bytes";
}

Crypt::Crypt(factory::BaseCrypt base, factory::KeyedBlock block)
    : BaseCrypt(std::move(base)), Block(std::move(block)) {}

OrError<Bytes> Crypt::transform(const Bytes& data, bool encrypt) {
  const std::size_t blockSize = Block.BlockSize();
  Bytes out(data.size(), '\0');
  if (data.empty()) return {std::move(out), {}};
  const auto* in = reinterpret_cast<const CryptoPP::byte*>(data.data());
  auto* to = reinterpret_cast<CryptoPP::byte*>(out.data());
  // At most one of the two callables is set; an empty std::function tests false, and that is how
  // the branches below pick the path.
  const factory::ModeFactory& cbc = encrypt ? BaseCrypt.EncryptCBCMode : BaseCrypt.DecryptCBCMode;
  const factory::ModeFactory& keystream =
      encrypt ? BaseCrypt.CipherEncryptModeFactory : BaseCrypt.CipherDecryptModeFactory;
  // Tested before the whole-block check because a keystream takes any length: 5 unpadded bytes
  // give 5 bytes out.
  if (keystream) {
    keystream(Block, BaseCrypt.Iv)->ProcessData(to, in, data.size());
    return {std::move(out), {}};
  }
  if (data.size() % blockSize != 0) {
    return Fail<Bytes>("plainText is not a multiple of the block size");
  }
  if (cbc) {
    cbc(Block, BaseCrypt.Iv)->ProcessData(to, in, data.size());
  } else {
    const CryptoPP::BlockCipher& cipher = encrypt ? *Block.encryption : *Block.decryption;
    // The null second argument means nothing is XORed in, so each block stands alone and equal
    // input blocks give equal output blocks.
    cipher.AdvancedProcessBlocks(in, nullptr, to, data.size(),
                                 CryptoPP::BlockTransformation::BT_AllowParallel);
  }
  return {std::move(out), {}};
}

OrError<Bytes> Crypt::EncryptByte(const Bytes& plain) {
  const std::size_t blockSize = Block.BlockSize();
  if (BaseCrypt.Iv.size() != blockSize) {
    return Fail<Bytes>("invalid iv length, must be " + std::to_string(blockSize));
  }
  return transform(BaseCrypt.Padding(plain, static_cast<int>(blockSize)), true);
}

OrError<Bytes> Crypt::DecryptByte(const Bytes& cipher) {
  const std::size_t blockSize = Block.BlockSize();
  if (BaseCrypt.Iv.size() != blockSize) {
    return Fail<Bytes>("invalid iv length, must be " + std::to_string(blockSize));
  }
  if (cipher.size() % blockSize != 0) {
    return Fail<Bytes>("cipherText is not a multiple of the block size");
  }
  OrError<Bytes> plain = transform(cipher, false);
  if (!plain.ok()) return plain;
  return BaseCrypt.UnPadding(plain.value);
}

OrError<std::unique_ptr<Crypt>> NewDesCrypt(factory::CipherMode mode,
                                            factory::PaddingMethod padding, const std::string& key,
                                            const std::string& iv) {
  // A 5-byte key is zero-filled to 8 and a 12-byte key cut to 8, but 16 bytes stay 16 and fail
  // with "DES: invalid key size 16 bytes".
  return NewBlockCrypt<CryptoPP::DES>(mode, padding, key, iv, 8, [](std::size_t length) {
    return length == 8 ? std::string() : KeySizeError("DES", length);
  });
}

}  // namespace quorvane::sym::des
