#include "sym/ciphers.h"

#include <cryptopp/aes.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/cryptlib.h>
#include <cryptopp/des.h>
#include <cryptopp/tea.h>
#include <cryptopp/twofish.h>

#include <cstddef>
#include <utility>

namespace quorvane::sym {
namespace {

using factory::Bytes;
using factory::CipherMode;
using factory::PaddingMethod;

// The fitted key lengths a cipher takes: from min to max in steps of step. A refused
// length is reported in the cipher's own words where it has them, otherwise as
// "<name>: invalid key size <length> bytes".
struct KeyRule {
  const char* name;
  std::size_t min;
  std::size_t max;
  std::size_t step;
  const char* ownRefusal = nullptr;

  // The error for a fitted key of `length` bytes, or empty text when the cipher takes it.
  std::string Refusal(std::size_t length) const {
    if (length >= min && length <= max && (length - min) % step == 0) return {};
    if (ownRefusal != nullptr) return ownRefusal;
    return std::string(name) + ": invalid key size " + std::to_string(length) + " bytes";
  }
};

// One block cipher: its Crypto++ implementation, block size, the size SyncPadding fits its
// key to and the key lengths it takes.
struct BlockCipher {
  factory::KeyedBlock (*key)(const Bytes& fitted);
  std::size_t blockSize;
  int keyFit;
  KeyRule rule;
};

template <typename Cipher>
factory::KeyedBlock keyed(const Bytes& fitted) {
  const auto* bytes = reinterpret_cast<const CryptoPP::byte*>(fitted.data());
  return {std::make_unique<typename Cipher::Encryption>(bytes, fitted.size()),
          std::make_unique<typename Cipher::Decryption>(bytes, fitted.size())};
}

template <typename Cipher>
constexpr BlockCipher blockCipher(int keyFit, KeyRule rule) {
  return {keyed<Cipher>, Cipher::BLOCKSIZE, keyFit, rule};
}

// AES fits its key to the key size it is given; 16 here is only the page's default.
constexpr BlockCipher kAes = blockCipher<CryptoPP::AES>(16, {"AES", 16, 32, 8});
constexpr BlockCipher kDes = blockCipher<CryptoPP::DES>(8, {"DES", 8, 8, 1});
constexpr BlockCipher kTripleDes = blockCipher<CryptoPP::DES_EDE3>(24, {"3DES", 24, 24, 1});
constexpr BlockCipher kBlowfish = blockCipher<CryptoPP::Blowfish>(8, {"Blowfish", 1, 56, 1});
constexpr BlockCipher kCast5 =
    blockCipher<CryptoPP::CAST128>(16, {"CAST5", 16, 16, 1, "CAST5: keys must be 16 bytes"});
constexpr BlockCipher kTea =
    blockCipher<CryptoPP::TEA>(16, {"Tea", 16, 16, 1, "tea: incorrect key size"});
constexpr BlockCipher kXTea = blockCipher<CryptoPP::XTEA>(16, {"XTEA", 16, 16, 1});
constexpr BlockCipher kTwoFish = blockCipher<CryptoPP::Twofish>(16, {"Twofish", 16, 32, 8});

// RC4 is a stream cipher: it shares only the key fitting and a key rule.
constexpr int kRc4KeyFit = 8;
constexpr KeyRule kRc4Rule{"RC4", 1, 256, 1};

utils::Result<BlockCryptPtr> newBlockCrypt(const BlockCipher& cipher, CipherMode mode,
                                           PaddingMethod padding, const std::string& key,
                                           const std::string& iv, int keyFit) {
  utils::Result<factory::BaseCrypt> base =
      factory::NewBaseCrypt(mode, padding, iv, static_cast<int>(cipher.blockSize));
  if (!base.has_value()) return utils::Fail(base.error());
  // Checked on the length alone, so a huge fitting size is refused before it is built.
  std::string refused = cipher.rule.Refusal(factory::SyncPaddingLength(key.size(), keyFit));
  if (!refused.empty()) return utils::Fail(std::move(refused));
  try {
    return std::make_unique<block::Crypt>(std::move(base.value()),
                                          cipher.key(factory::SyncPadding(key, keyFit)));
  } catch (const CryptoPP::Exception& e) {
    // The rule above should have refused every length the cipher refuses.
    return utils::Fail(e.what());
  }
}

// The constructor of a cipher whose key fitting is fixed by its table row.
template <const BlockCipher& Cipher>
utils::Result<BlockCryptPtr> fixedKeyFit(CipherMode mode, PaddingMethod padding,
                                         const std::string& key, const std::string& iv) {
  return newBlockCrypt(Cipher, mode, padding, key, iv, Cipher.keyFit);
}

}  // namespace

utils::Result<BlockCryptPtr> NewAesCrypt(CipherMode mode, PaddingMethod padding,
                                         const std::string& key, const std::string& iv,
                                         int keySize) {
  return newBlockCrypt(kAes, mode, padding, key, iv, keySize);
}

BlockConstructor& NewDesCrypt = fixedKeyFit<kDes>;
BlockConstructor& NewTripleDesCrypter = fixedKeyFit<kTripleDes>;
BlockConstructor& NewBlowfishCrypt = fixedKeyFit<kBlowfish>;
BlockConstructor& NewCast5Crypt = fixedKeyFit<kCast5>;
BlockConstructor& NewTeaCrypter = fixedKeyFit<kTea>;
BlockConstructor& NewXTeaCrypt = fixedKeyFit<kXTea>;
BlockConstructor& NewTwoFishCrypt = fixedKeyFit<kTwoFish>;

utils::Result<std::unique_ptr<rc4::Crypt>> NewRc4Crypt(const std::string& key) {
  std::string refused = kRc4Rule.Refusal(factory::SyncPaddingLength(key.size(), kRc4KeyFit));
  if (!refused.empty()) return utils::Fail(std::move(refused));
  utils::Result<factory::BaseCrypt> base =
      factory::NewBaseCrypt(CipherMode::CBC, PaddingMethod::PKCS7, {}, 8);
  try {
    return std::make_unique<rc4::Crypt>(std::move(base.value()),
                                        factory::SyncPadding(key, kRc4KeyFit));
  } catch (const CryptoPP::Exception& e) {
    return utils::Fail(e.what());
  }
}

}  // namespace quorvane::sym
