#include "sym/factory/cipher_mode_factory.h"

#include <cryptopp/modes.h>

#include <stdexcept>

namespace quorvane::sym::factory {
namespace {

using Direction = std::unique_ptr<CryptoPP::BlockCipher> KeyedBlock::*;

// A mode object over one direction of the keyed cipher. The object borrows the cipher,
// which outlives it (both belong to one engine call), and copies the IV, so the engine's
// stored IV never changes. Crypto++ reads exactly one block of IV through a raw pointer,
// so a wrong length is refused here rather than read past.
template <typename Mode>
ModeFactory modeOver(Direction direction) {
  return [direction](KeyedBlock& block, const Bytes& iv) {
    CryptoPP::BlockCipher& cipher = *(block.*direction);
    if (iv.size() != cipher.BlockSize()) throw std::invalid_argument("invalid iv length");
    // Feedback size 0 selects a whole block, i.e. CFB-64 or CFB-128 by block size; the
    // other modes ignore it.
    return std::unique_ptr<CryptoPP::StreamTransformation>(
        new Mode(cipher, reinterpret_cast<const CryptoPP::byte*>(iv.data()), 0));
  };
}

}  // namespace

const std::map<std::string, CipherMode>& CipherModes() {
  static const std::map<std::string, CipherMode> table = {
      {"CBC", CipherMode::CBC}, {"CFB", CipherMode::CFB}, {"CTR", CipherMode::CTR},
      {"OFB", CipherMode::OFB}, {"ECB", CipherMode::ECB}, {"GCM", CipherMode::GCM},
  };
  return table;
}

ModeCallables NewCipherModeFactory(CipherMode mode) {
  ModeCallables m;
  switch (mode) {
    case CipherMode::CBC:
      m.EncryptCBCMode =
          modeOver<CryptoPP::CBC_Mode_ExternalCipher::Encryption>(&KeyedBlock::encryption);
      m.DecryptCBCMode =
          modeOver<CryptoPP::CBC_Mode_ExternalCipher::Decryption>(&KeyedBlock::decryption);
      break;
    case CipherMode::CFB:
      // CFB runs the cipher forwards in both directions.
      m.CipherEncryptModeFactory =
          modeOver<CryptoPP::CFB_Mode_ExternalCipher::Encryption>(&KeyedBlock::encryption);
      m.CipherDecryptModeFactory =
          modeOver<CryptoPP::CFB_Mode_ExternalCipher::Decryption>(&KeyedBlock::encryption);
      break;
    case CipherMode::CTR:
      // Counter: the whole IV block, incremented as one big-endian number per block.
      m.CipherEncryptModeFactory = m.CipherDecryptModeFactory =
          modeOver<CryptoPP::CTR_Mode_ExternalCipher::Encryption>(&KeyedBlock::encryption);
      break;
    case CipherMode::OFB:
      m.CipherEncryptModeFactory = m.CipherDecryptModeFactory =
          modeOver<CryptoPP::OFB_Mode_ExternalCipher::Encryption>(&KeyedBlock::encryption);
      break;
    default:
      // ECB, GCM (handled exactly like ECB) and unknown numbers: the engine works block
      // by block without chaining.
      break;
  }
  return m;
}

}  // namespace quorvane::sym::factory
