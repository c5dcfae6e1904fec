#include "sym/rc4.h"

// RC4 lives in Crypto++'s namespace of weak algorithms, which must be asked for.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/arc4.h>

#include <utility>

namespace quorvane::sym::rc4 {

using factory::Bytes;

namespace {

// XORs in place: Crypto++ allows the output buffer to be the input buffer.
utils::Result<Bytes> xorKeystream(CryptoPP::SymmetricCipher& state, Bytes data) {
  if (!data.empty()) {
    auto* bytes = reinterpret_cast<CryptoPP::byte*>(data.data());
    state.ProcessData(bytes, bytes, data.size());
  }
  return data;
}

}  // namespace

Crypt::Crypt(factory::BaseCrypt base, const Bytes& key)
    : BaseCrypt(std::move(base)),
      Rc4Encrypt(std::make_unique<CryptoPP::Weak::ARC4>(
          reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size())),
      Rc4Decrypt(std::make_unique<CryptoPP::Weak::ARC4>(
          reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size())) {}

utils::Result<Bytes> Crypt::EncryptByte(Bytes plain) {
  return xorKeystream(*Rc4Encrypt, std::move(plain));
}

utils::Result<Bytes> Crypt::DecryptByte(Bytes cipher) {
  return xorKeystream(*Rc4Decrypt, std::move(cipher));
}

}  // namespace quorvane::sym::rc4
