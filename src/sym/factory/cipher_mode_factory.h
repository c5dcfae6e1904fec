#pragma once
// Chaining modes: their names and numbers, and the mode objects built over a block cipher.
#include <cryptopp/cryptlib.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sym/factory/types.h"

namespace quorvane::sym::factory {

// The numbers are fixed: the service turns names into them and the factory switches on
// them. Values outside the list are possible and behave like ECB.
enum class CipherMode : int { CBC = 0, CFB = 1, CTR = 2, OFB = 3, ECB = 4, GCM = 5 };

// Name -> mode, exact names ("CBC", "CFB", "CTR", "OFB", "ECB", "GCM").
const std::map<std::string, CipherMode>& CipherModes();

// Builds a mode object over a keyed block cipher and a copy of the IV; the IV must be
// one block long. The object transforms data in place of the cipher's direction and keeps
// its chaining state (or keystream position) from call to call.
using ModeFactory = std::function<std::unique_ptr<CryptoPP::StreamTransformation>(KeyedBlock& block,
                                                                                  const Bytes& iv)>;

// The mode callables of one mode: the keystream pair (CFB, CTR, OFB) or the CBC pair;
// none for ECB, GCM and unknown values.
struct ModeCallables {
  ModeFactory CipherEncryptModeFactory;
  ModeFactory CipherDecryptModeFactory;
  ModeFactory EncryptCBCMode;
  ModeFactory DecryptCBCMode;
};

ModeCallables NewCipherModeFactory(CipherMode mode);

}  // namespace quorvane::sym::factory
