/*
 * Checks an update package's Ed25519 signature: it decodes the key from hex and the signature from
 * Base64, checks both lengths, then streams the file through the verifier. Failures, including
 * standard exceptions thrown on the way, come back as text.
 */
#include "update/signature.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/xed25519.h>

#include <fstream>

#include "utils/base64/base64.h"

#ifndef QUORVANE_UPDATE_PUBLIC_KEY
#define QUORVANE_UPDATE_PUBLIC_KEY ""
#endif

namespace quorvane::update {

std::string BuildPublicKey() { return QUORVANE_UPDATE_PUBLIC_KEY; }

std::string VerifyFileSignature(const std::string& path, const std::string& signatureBase64,
                                const std::string& publicKeyHex) {
  if (signatureBase64.empty()) return "更新包缺少签名";
  try {
    std::string key, signature;
    // The source pumps the whole text in its constructor, so key is complete after this statement.
    CryptoPP::StringSource(publicKeyHex, true,
                           new CryptoPP::HexDecoder(new CryptoPP::StringSink(key)));
    auto decoded = utils::base64::Decode(signatureBase64);
    if (!decoded) return "更新包签名无效";
    signature = *std::move(decoded);
    // 64 hex digits give the 32 bytes needed; the verifier takes a bare pointer, so the length
    // must be checked before it is built.
    if (key.size() != CryptoPP::ed25519PublicKey::PUBLIC_KEYLENGTH) return "更新公钥无效";
    if (signature.size() != CryptoPP::ed25519Signer::SIGNATURE_LENGTH) return "更新包签名无效";
    CryptoPP::ed25519::Verifier verifier(reinterpret_cast<const CryptoPP::byte*>(key.data()));
    std::ifstream in(path, std::ios::binary);
    if (!in) return "open " + path + ": cannot read the package";
    const bool valid = verifier.VerifyStream(
        in, reinterpret_cast<const CryptoPP::byte*>(signature.data()), signature.size());
    return valid ? "" : "更新包签名无效";
  } catch (const std::exception& e) {
    return std::string("更新包签名无效:") + e.what();
  }
}

}  // namespace quorvane::update
