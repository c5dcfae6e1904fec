/*
 * Fits keys and IVs to a wanted length and gathers the callables of one cipher instance.
 * SyncPadding takes its target from SyncPaddingLength, so a check made on the length alone agrees
 * with the data built later.
 */
#include "sym/factory/factory.h"

namespace quorvane::sym::factory {

std::size_t SyncPaddingLength(std::size_t length, int size) {
  if (size < 1) return length;
  const auto want = static_cast<std::size_t>(size);
  if (length < want) return want;  // the empty input too
  // With size 8, a length of 16 stays 16, while 12 falls through and becomes 8.
  if (length % want == 0) return length;
  return want;
}

Bytes SyncPadding(const Bytes& data, int size) {
  const std::size_t length = SyncPaddingLength(data.size(), size);
  if (length == data.size()) return data;
  if (length < data.size()) return data.substr(0, length);
  Bytes out(data);
  out.resize(length, '\0');
  return out;
}

utils::Result<BaseCrypt> NewBaseCrypt(CipherMode mode, PaddingMethod padding, const Bytes& iv,
                                      int keyLength) {
  utils::Result<PaddingPair> pair = NewPaddingMethodFactory(padding);
  if (!pair.has_value()) return utils::Fail(pair.error());
  ModeCallables modes = NewCipherModeFactory(mode);

  BaseCrypt base;
  base.CipherEncryptModeFactory = std::move(modes.CipherEncryptModeFactory);
  base.CipherDecryptModeFactory = std::move(modes.CipherDecryptModeFactory);
  base.EncryptCBCMode = std::move(modes.EncryptCBCMode);
  base.DecryptCBCMode = std::move(modes.DecryptCBCMode);
  base.Padding = std::move(pair.value().Padding);
  base.UnPadding = std::move(pair.value().UnPadding);
  // May still exceed one block: 16 bytes fitted to 8 stay 16, which the block engine refuses when
  // it encrypts or decrypts.
  base.Iv = SyncPadding(iv, keyLength);
  base.KeyLength = keyLength;
  return base;
}

}  // namespace quorvane::sym::factory
