#pragma once
// Ed25519 signatures of update packages, for builds that carry an update public key.
#include <string>

namespace quorvane::update {

// The update public key this build was made with: 64 hexadecimal digits, or "" when
// packages are checked by their MD5 alone.
std::string BuildPublicKey();

// Checks that `signatureBase64` is a valid Ed25519 signature of the file's bytes under
// the public key (hexadecimal). Returns an error text, empty when the signature holds.
std::string VerifyFileSignature(const std::string& path, const std::string& signatureBase64,
                                const std::string& publicKeyHex);

}  // namespace quorvane::update
