#pragma once
// Builds the shared engine over one Crypto++ block cipher; each algorithm's constructor is
// a call of NewBlockCrypt with its key rule.
#include <cryptopp/cryptlib.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "sym/des/des.h"
#include "sym/factory/factory.h"

namespace quorvane::sym::des {

// The error for a fitted key length the cipher refuses, or empty text when it takes it.
using KeyRule = std::string (*)(std::size_t length);

// "<algorithm>: invalid key size <length> bytes", the common wording of the key rules.
std::string KeySizeError(std::string_view algorithm, std::size_t length);

// The construction every block cipher shares: the mode, padding and IV are settled first
// (so an unknown padding is reported before any key problem), then the key is fitted to
// keyFit bytes, checked by the rule and handed to Crypto++.
template <typename Cipher>
factory::OrError<std::unique_ptr<Crypt>> NewBlockCrypt(factory::CipherMode mode,
                                                       factory::PaddingMethod padding,
                                                       const std::string& key,
                                                       const std::string& iv, int keyFit,
                                                       KeyRule rule) {
  using Result = factory::OrError<std::unique_ptr<Crypt>>;
  factory::OrError<factory::BaseCrypt> base =
      factory::NewBaseCrypt(mode, padding, iv, static_cast<int>(Cipher::BLOCKSIZE));
  if (!base.ok()) return factory::Fail<std::unique_ptr<Crypt>>(base.error);
  // Checked on the length alone, so a huge fitting size is refused before it is built.
  std::string refused = rule(factory::SyncPaddingLength(key.size(), keyFit));
  if (!refused.empty()) return factory::Fail<std::unique_ptr<Crypt>>(refused);
  const factory::Bytes fitted = factory::SyncPadding(key, keyFit);
  const auto* keyBytes = reinterpret_cast<const CryptoPP::byte*>(fitted.data());
  try {
    auto encryption = std::make_unique<typename Cipher::Encryption>(keyBytes, fitted.size());
    auto decryption = std::make_unique<typename Cipher::Decryption>(keyBytes, fitted.size());
    return Result{
        std::make_unique<Crypt>(std::move(base.value),
                                factory::KeyedBlock{std::move(encryption), std::move(decryption)}),
        {}};
  } catch (const CryptoPP::Exception& e) {
    // The rule above should have refused every length the cipher refuses.
    return factory::Fail<std::unique_ptr<Crypt>>(e.what());
  }
}

}  // namespace quorvane::sym::des
