/*
 * Maps exact, case-sensitive algorithm names to their enum values; the table is built on the first
 * call and lives until the program ends, so callers may keep the returned reference.
 */
#include "sym/factory/symmetric_algorithm_factory.h"

namespace quorvane::sym::factory {

const std::map<std::string, SymmetricAlgorithm>& SymmetricAlgorithms() {
  static const std::map<std::string, SymmetricAlgorithm> table = {
      {"AES", SymmetricAlgorithm::AES},        {"DES", SymmetricAlgorithm::DES},
      {"3DES", SymmetricAlgorithm::TripleDES}, {"RC4", SymmetricAlgorithm::RC4},
      {"CAST5", SymmetricAlgorithm::CAST5},    {"Blowfish", SymmetricAlgorithm::Blowfish},
      {"XTea", SymmetricAlgorithm::XTea},      {"TwoFish", SymmetricAlgorithm::TwoFish},
      {"Tea", SymmetricAlgorithm::Tea},
  };
  return table;
}

}  // namespace quorvane::sym::factory
