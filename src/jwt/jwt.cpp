/*
 * Checks the signature of a compact JWT and reports the outcome as a Verification, without
 * throwing on a bad header. VerifyToken splits the token, decodes its header and lets the alg
 * found there choose the path. HS algorithms recompute an HMAC with the shared secret, while RS,
 * PS and ES read a public key from PEM text and hand the check to OpenSSL. The helpers before it
 * turn base64, hex, PEM and raw ECDSA signatures into the forms OpenSSL takes, and signal bad
 * input with an empty optional or a null key.
 */
#include "jwt/jwt.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>

namespace quorvane::jwt {

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Padding is optional on input: it is stripped, the alphabet is checked, and then exactly the
// padding EVP_DecodeBlock needs is put back. Empty text decodes to an empty string, not to a
// failure.
std::optional<std::string> Base64Decode(std::string text, bool url) {
  if (url) {
    for (char& c : text) {
      if (c == '-') c = '+';
      if (c == '_') c = '/';
    }
  }
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (const char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '/';
    if (!ok) return std::nullopt;
  }
  // Four characters carry three bytes, so a remainder of two or three characters gives one or two
  // bytes, but a single leftover character holds only six bits and cannot form a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  // The true length is worked out before padding, because EVP_DecodeBlock counts padding as zero
  // bytes. For "QUI" it is 0 + 3 - 1 = 2; the decoder gets "QUI=" and returns 3, and the resize
  // below cuts the result to "AB".
  const std::size_t bytes = text.size() / 4 * 3 + (text.size() % 4 == 0 ? 0 : text.size() % 4 - 1);
  text.append((4 - text.size() % 4) % 4, '=');
  std::string out(text.size() / 4 * 3 + 1, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  out.resize(bytes);
  return out;
}

// Blanks, colons and line breaks may separate digits, so "4a:6B" becomes the bytes 74 (4 * 16 +
// 10) and 107 (6 * 16 + 11). An odd number of digits or any other character fails the whole text.
std::optional<std::string> HexDecode(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    if (c != ' ' && c != ':' && c != '\n' && c != '\r') digits.push_back(c);
  }
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    unsigned value = 0;
    for (std::size_t k = i; k < i + 2; ++k) {
      const char c = digits[k];
      unsigned v;
      if (c >= '0' && c <= '9') {
        v = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
      value = value * 16 + v;
    }
    out.push_back(static_cast<char>(value));
  }
  return out;
}

// A public key in PEM form: SubjectPublicKeyInfo ("PUBLIC KEY"), PKCS #1 ("RSA PUBLIC
// KEY") or the key of a certificate.
Pkey ReadPublicKey(const std::string& pem) {
  // Stays null unless the decoder produces a key, so the pointer itself tells whether decoding
  // worked.
  EVP_PKEY* key = nullptr;
  OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(&key, "PEM", nullptr, nullptr,
                                                            EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
  if (decoder) {
    // OSSL_DECODER_from_data moves the pointer and lowers the size as it reads; working on local
    // copies leaves pem whole for the certificate attempt.
    const auto* data = reinterpret_cast<const unsigned char*>(pem.data());
    std::size_t size = pem.size();
    OSSL_DECODER_from_data(decoder, &data, &size);
    OSSL_DECODER_CTX_free(decoder);
  }
  if (key) return Pkey(key);
  // The BIO reads straight from pem's memory without copying it, so pem has to outlive it.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  if (!bio) return nullptr;
  if (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    // X509_get_pubkey returns a reference of its own, so the key stays valid after the certificate
    // is freed.
    Pkey k(X509_get_pubkey(cert));
    X509_free(cert);
    return k;
  }
  return nullptr;
}

// JOSE writes an ECDSA signature as r and s, each of the curve's size; OpenSSL wants DER.
std::optional<std::string> JoseToDer(const std::string& raw, std::size_t half) {
  // Both numbers are padded to a fixed width, which makes any other length invalid: for P-256,
  // half is 32 and raw must be 64 bytes.
  if (raw.size() != 2 * half) return std::nullopt;
  ECDSA_SIG* sig = ECDSA_SIG_new();
  BIGNUM* r = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(half),
                        nullptr);
  BIGNUM* s = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.data() + half),
                        static_cast<int>(half), nullptr);
  // Ownership of r and s passes to sig here, so freeing sig releases them too.
  ECDSA_SIG_set0(sig, r, s);
  // A null pointer makes i2d_ECDSA_SIG allocate the buffer, which is then released with
  // OPENSSL_free.
  unsigned char* der = nullptr;
  const int n = i2d_ECDSA_SIG(sig, &der);
  ECDSA_SIG_free(sig);
  if (n <= 0) return std::nullopt;
  std::string out(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  return out;
}

Verification Fail(const char* error, std::string detail = {}) {
  return {false, error, std::move(detail)};
}

}  // namespace

Verification VerifyToken(const std::string& rawToken, const std::string& key,
                         const std::string& keyEncoding) {
  std::string token;
  for (const char c : rawToken) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') token.push_back(c);
  }
  // Blanks are already gone, so the prefix runs directly into the token. An encoded JSON object
  // cannot itself start with "B", so no real header is cut.
  if (token.rfind("Bearer", 0) == 0) token.erase(0, 6);
  const auto dot1 = token.find('.');
  const auto dot2 = dot1 == std::string::npos ? std::string::npos : token.find('.', dot1 + 1);
  if (dot2 == std::string::npos || token.find('.', dot2 + 1) != std::string::npos)
    return Fail("malformed");
  // The signature covers the encoded header and payload with the dot between them, so this text is
  // used as it stands and never re-encoded.
  const std::string signingInput = token.substr(0, dot2);
  const auto headerText = Base64Decode(token.substr(0, dot1), true);
  const auto signature = Base64Decode(token.substr(dot2 + 1), true);
  if (!headerText || !signature) return Fail("malformed");
  // With exceptions turned off, bad JSON yields a discarded value, which fails the is_object test.
  const auto header = bridge::Json::parse(*headerText, nullptr, false);
  if (!header.is_object() || !header.contains("alg") || !header["alg"].is_string())
    return Fail("malformed");
  const std::string alg = header["alg"].get<std::string>();
  // Every supported name is two letters and three digits, so "none" stops here, and the substr
  // calls below have enough characters.
  if (alg.size() != 5) return Fail("algorithm", alg);
  const std::string family = alg.substr(0, 2);
  const std::string bits = alg.substr(2);
  const char* digestName = bits == "256"   ? "SHA256"
                           : bits == "384" ? "SHA384"
                           : bits == "512" ? "SHA512"
                                           : nullptr;
  if (!digestName || (family != "HS" && family != "RS" && family != "PS" && family != "ES"))
    return Fail("algorithm", alg);
  const EVP_MD* md = EVP_get_digestbyname(digestName);

  if (family == "HS") {
    // Any encoding other than "base64" or "hex" leaves the key's bytes as they are.
    std::optional<std::string> secret = key;
    if (keyEncoding == "base64")
      secret = Base64Decode(key, key.find_first_of("-_") != std::string::npos);
    if (keyEncoding == "hex") secret = HexDecode(key);
    if (!secret) return Fail("key", keyEncoding);
    unsigned char mac[EVP_MAX_MD_SIZE];
    std::size_t size = 0;
    std::string digest = digestName;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest.data(), 0),
        OSSL_PARAM_construct_end()};
    // Gives an empty secret a non-null pointer with length 0, since EVP_MAC_init takes a null key
    // to mean that none was supplied.
    static const unsigned char empty = 0;
    const auto* k =
        secret->empty() ? &empty : reinterpret_cast<const unsigned char*>(secret->data());
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
    const bool ok = ctx && EVP_MAC_init(ctx, k, secret->size(), params) == 1 &&
                    EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(signingInput.data()),
                                   signingInput.size()) == 1 &&
                    EVP_MAC_final(ctx, mac, &size, sizeof mac) == 1;
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(hmac);
    if (!ok) return Fail("key");
    // The lengths must agree first, because CRYPTO_memcmp reads size bytes from both sides; its
    // running time does not depend on where they differ.
    const bool match =
        size == signature->size() && CRYPTO_memcmp(mac, signature->data(), size) == 0;
    return match ? Verification{true, "", ""} : Fail("mismatch");
  }

  Pkey pkey = ReadPublicKey(key);
  if (!pkey) return Fail("key", "pem");
  const int type = EVP_PKEY_get_base_id(pkey.get());
  std::string sig = *signature;
  if (family == "ES") {
    // The curve is part of the algorithm: ES256 is P-256, ES384 P-384, ES512 P-521.
    const char* curve = bits == "256" ? "prime256v1" : bits == "384" ? "secp384r1" : "secp521r1";
    char group[64] = {};
    std::size_t len = 0;
    if (type != EVP_PKEY_EC ||
        EVP_PKEY_get_utf8_string_param(pkey.get(), OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group,
                                       &len) != 1 ||
        std::string(group) != curve) {
      return Fail("key", "curve");
    }
    // P-521 needs 66 bytes, as 65 bytes hold only 520 bits, so an ES512 signature is 132 bytes
    // long.
    const std::size_t half = bits == "256" ? 32 : bits == "384" ? 48 : 66;
    auto der = JoseToDer(sig, half);
    if (!der) return Fail("mismatch");
    sig = *der;
  } else if (type != EVP_PKEY_RSA && !(family == "PS" && type == EVP_PKEY_RSA_PSS)) {
    // RS needs a plain RSA key, while PS also accepts one whose type is restricted to PSS.
    return Fail("key", "type");
  }

  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Set by EVP_DigestVerifyInit and owned by ctx, so it is not freed separately.
  EVP_PKEY_CTX* pctx = nullptr;
  bool ok = ctx && EVP_DigestVerifyInit(ctx, &pctx, md, nullptr, pkey.get()) == 1;
  if (ok && family == "PS") {
    // RSASSA-PSS with MGF1 of the same hash and a salt as long as the hash.
    ok = EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PSS_PADDING) == 1 &&
         EVP_PKEY_CTX_set_rsa_pss_saltlen(pctx, RSA_PSS_SALTLEN_DIGEST) == 1 &&
         EVP_PKEY_CTX_set_rsa_mgf1_md(pctx, md) == 1;
  } else if (ok && family == "RS") {
    ok = EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1;
  }
  const int verified =
      ok ? EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                            reinterpret_cast<const unsigned char*>(signingInput.data()),
                            signingInput.size())
         : -1;
  EVP_MD_CTX_free(ctx);
  // A setup failure is blamed on the key; once setup has succeeded, any result other than 1 counts
  // as a mismatch.
  if (!ok) return Fail("key");
  return verified == 1 ? Verification{true, "", ""} : Fail("mismatch");
}

void to_json(bridge::Json& j, const Verification& v) {
  j = bridge::Json{{"valid", v.valid}, {"error", v.error}, {"detail", v.detail}};
}

void Bind(bridge::Registry& registry, Jwt& service) {
  registry.Bind("jwt", "Jwt", "Verify", &Jwt::Verify, service);
}

}  // namespace quorvane::jwt
