#pragma once
// Value types shared by the cipher factory, the engines and the service.
#include <cryptopp/cryptlib.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "utils/result.h"

namespace quorvane::sym::factory {

// Raw bytes. A std::string holds any byte values and hands Crypto++ a contiguous buffer.
using Bytes = std::string;

// A keyed block cipher. Crypto++ keys each direction as an object of its own; the
// keystream modes use the encrypting one, CBC decryption and ECB the decrypting one.
struct KeyedBlock {
  std::unique_ptr<CryptoPP::BlockCipher> encryption;
  std::unique_ptr<CryptoPP::BlockCipher> decryption;

  // Block size in bytes (8 or 16).
  std::size_t BlockSize() const { return encryption->BlockSize(); }
};

}  // namespace quorvane::sym::factory
