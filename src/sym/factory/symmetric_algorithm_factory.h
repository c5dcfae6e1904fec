#pragma once
// Algorithm names and numbers; the service dispatches on the numbers.
#include <map>
#include <string>

namespace quorvane::sym::factory {

enum class SymmetricAlgorithm : int {
  AES = 0,
  DES = 1,
  TripleDES = 2,  // "3DES"
  RC4 = 3,
  CAST5 = 4,
  Blowfish = 5,
  XTea = 6,
  TwoFish = 7,
  Tea = 8,
};

// Name -> algorithm, exact names ("AES", "DES", "3DES", "RC4", "CAST5", "Blowfish", "XTea",
// "TwoFish", "Tea").
const std::map<std::string, SymmetricAlgorithm>& SymmetricAlgorithms();

}  // namespace quorvane::sym::factory
