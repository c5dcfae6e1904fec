#pragma once
// The Jwt bound service: checks a token's signature on this machine (nothing is sent
// anywhere). HS256/384/512 take a shared secret; RS, PS and ES 256/384/512 take a public
// key in PEM form (a public key, an RSA public key or a certificate).
#include <string>

#include "bridge/registry.h"

namespace quorvane::jwt {

// error is "" when the signature matches; otherwise a code the pages translate:
// "malformed" (not three base64url parts with a JSON header), "algorithm" (none, or one
// this service does not verify), "key" (the key cannot be read, or is of another kind
// than the algorithm needs), "mismatch" (the signature does not match).
struct Verification {
  bool valid = false;
  std::string error;
  std::string detail;
};

// keyEncoding says how a secret is written: "text" (its UTF-8 bytes), "base64" (base64
// or base64url) or "hex". It is ignored for public keys.
Verification VerifyToken(const std::string& token, const std::string& key,
                         const std::string& keyEncoding);

class Jwt {
 public:
  Verification Verify(const std::string& token, const std::string& key,
                      const std::string& keyEncoding) const {
    return VerifyToken(token, key, keyEncoding);
  }
};

void to_json(bridge::Json& j, const Verification& v);

void Bind(bridge::Registry& registry, Jwt& service);

}  // namespace quorvane::jwt

QUORVANE_BRIDGE_RECORD(quorvane::jwt::Verification, "jwt.Verification");
