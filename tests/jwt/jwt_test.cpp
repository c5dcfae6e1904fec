// Signature checks against tokens and keys made by Python's PyJWT and cryptography
// packages for every algorithm, and the example tokens of RFC 7515 and RFC 7519.
#include "jwt/jwt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "support/command_output.h"

namespace quorvane::jwt {
namespace {

// Debian's Python carries PyJWT and cryptography.
std::string Python(const std::string& script) {
  // The script is wrapped in single quotes for the shell, so scripts passed here must use double
  // quotes only.
  return testing::CommandOutput("/usr/bin/python3 -c '" + script + "'");
}

struct Made {
  std::string alg, token, key, wrongKey, other;
};

// For each algorithm: a signed token, the key that verifies it, a key of the same kind
// that does not, and the token with its payload changed.
std::vector<Made> MakeTokensOnce() {
  // The changed token is made by signing a second payload and putting that payload between the
  // header and signature of the first token. It is still well formed, so only the signature check
  // can refuse it. Each value is printed in base64 because a PEM key holds blanks and line breaks,
  // which would upset the word-by-word reading below.
  const std::string script = R"PY(
import jwt, base64
from cryptography.hazmat.primitives.asymmetric import rsa, ec
from cryptography.hazmat.primitives import serialization as s
def pem(k): return k.public_key().public_bytes(s.Encoding.PEM, s.PublicFormat.SubjectPublicKeyInfo).decode()
def b(t): return base64.b64encode(t.encode()).decode()
rsa1, rsa2 = [rsa.generate_private_key(public_exponent=65537, key_size=2048) for _ in range(2)]
curves = {"256": ec.SECP256R1, "384": ec.SECP384R1, "512": ec.SECP521R1}
for bits in ("256", "384", "512"):
  for fam in ("HS", "RS", "PS", "ES"):
    alg = fam + bits
    if fam == "HS": key, verify, wrong = "secret-" + bits, "secret-" + bits, "other"
    elif fam == "ES":
      k1, k2 = curves[bits](), curves[bits]()
      key, wrong = ec.generate_private_key(k1), ec.generate_private_key(k2)
      verify, wrong = pem(key), pem(wrong)
    else: key, verify, wrong = rsa1, pem(rsa1), pem(rsa2)
    token = jwt.encode({"sub": "q", "n": 1}, key, algorithm=alg)
    other = jwt.encode({"sub": "q", "n": 2}, key, algorithm=alg)
    h, p, sig = token.split("."); other = h + "." + other.split(".")[1] + "." + sig
    print(alg, b(token), b(verify), b(wrong), b(other))
)PY";
  std::istringstream lines(Python(script));
  std::vector<Made> made;
  std::string alg, token, key, wrong, other;
  // Undoes the base64 with one Python run per value, 48 in all for twelve algorithms. The base64
  // alphabet has no quote characters, so the value fits into the quoted script as it is.
  auto decode = [](const std::string& b64) {
    std::string cmd =
        "import base64,sys; sys.stdout.write(base64.b64decode(\"" + b64 + "\").decode())";
    return Python(cmd);
  };
  // A row counts only when all five words are there. If Python fails and prints nothing, the list
  // stays empty and the size check in the first test reports it.
  while (lines >> alg >> token >> key >> wrong >> other) {
    made.push_back({alg, decode(token), decode(key), decode(wrong), decode(other)});
  }
  return made;
}

// RSA keys take a while to make: one set serves every test.
const std::vector<Made>& MakeTokens() {
  // Filled on the first call, so a run limited to tests that need no generated keys does not pay
  // for them.
  static const std::vector<Made> made = MakeTokensOnce();
  return made;
}

TEST(VerifyToken, EveryAlgorithmAgainstPyJwt) {
  const auto& made = MakeTokens();
  // Three sizes times four families. With an empty list the loop below would pass without checking
  // anything.
  ASSERT_EQ(made.size(), 12u);
  for (const auto& m : made) {
    SCOPED_TRACE(m.alg);
    const auto ok = VerifyToken(m.token, m.key, "text");
    EXPECT_TRUE(ok.valid) << ok.error << " " << ok.detail;
    // A wrong key of the right kind is a "mismatch"; the error "key" is kept for a key that cannot
    // be used with the algorithm.
    EXPECT_EQ(VerifyToken(m.token, m.wrongKey, "text").error, "mismatch");
    EXPECT_EQ(VerifyToken(m.other, m.key, "text").error, "mismatch");
  }
}

TEST(VerifyToken, TheStandardsExamples) {
  // RFC 7515 A.1: HS256 with a binary key given as base64url.
  const std::string token =
      "eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9."
      "eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNv"
      "bS9pc19yb290Ijp0cnVlfQ.dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
  const std::string key =
      "AyM1SysPpbyDfgZld3umj1qzKObwVMkoqQ-EstJQLr_T-1qS0gZH75aKtMN3Yj0iPS4hcgUuTwjAzZr1Z9CAow";
  // The key is written in the URL alphabet, with - and _ and without padding, and the "base64"
  // encoding has to accept that.
  EXPECT_TRUE(VerifyToken(token, key, "base64").valid);
  EXPECT_EQ(VerifyToken(token, "wrong", "text").error, "mismatch");
  // RFC 7515 A.2: RS256 with the example's RSA key, written as PEM by cryptography.
  const std::string rs256 =
      "eyJhbGciOiJSUzI1NiJ9."
      "eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVl"
      "fQ"
      ".cC4hiUPoj9Eetdgtv3hF80EGrhuB__dzERat0XF9g2VtQgr9PJbu3XOiZj5RZmh7AAuHIm4Bh-0Qc_lF5YKt_"
      "O8W2Fp5jujGbds9uJdbF9CUAr7t1"
      "dnZcAcQjbKBYNX4BAynRFdiuB--f_nZLgrnbyTyWzO75vRK5h6xBArLIARNPvkSjtQBMHlb1L07Qe7K0GarZRmB_"
      "eSN9383LcOLn6_dO--xi12jzD"
      "wusC-"
      "eOkHWEsqtFZESc6BfI7noOPqvhJ1phCnvWh6IeYI2w9QOYEUipUTI8np6LbgGY9Fs98rqVt5AXLIhWkWywlVmtVrBp0i"
      "gcN_IoypGlUPQGe7"
      "7Rw";
  const std::string n =
      "ofgWCuLjybRlzo0tZWJjNiuSfb4p4fAkd_wWJcyQoTbji9k0l8W26mPddxHmfHQp-Vaw-"
      "4qPCJrcS2mJPMEzP1Pt0Bm4d4QlL-yRT-SFd2lZS-pCgNM"
      "sD1W_YpRPEwOWvG6b32690r2jZ47soMZo9wGzjb_7OMg0LOL-bSf63kpaSHSXndS5z5rexMdbBYUsLA9e-KXBdQOS-"
      "UTo7WTBEMa2R2CapHg665xs"
      "mtdVMTBQY4uDZlxvb3qCo5ZwKh9kG4LT6_I5IhlJH7aGhyxXFvUK-DWNmoudF8NAco9_"
      "h9iaGNj8q2ethFkMLs91kzk2PAcDTW9gb54h4FRWyuXpo"
      "Q";
  // Builds the PEM from the bare modulus and the exponent 65537. The standard writes base64url
  // without padding while Python's decoder wants it, hence the == joined to the modulus. PKCS1
  // gives the "RSA PUBLIC KEY" form, whereas the generated keys use SubjectPublicKeyInfo, so both
  // PEM forms are covered.
  const std::string pem = Python(
      "import base64, sys\n"
      "from cryptography.hazmat.primitives.asymmetric.rsa import RSAPublicNumbers\n"
      "from cryptography.hazmat.primitives import serialization as s\n"
      "n = int.from_bytes(base64.urlsafe_b64decode(\"" +
      n +
      "==\"), \"big\")\n"
      "k = RSAPublicNumbers(65537, n).public_key()\n"
      "sys.stdout.write(k.public_bytes(s.Encoding.PEM, s.PublicFormat.PKCS1).decode())");
  // Stops here if the script failed or wrote another form, so that this is not mistaken for a
  // failed signature check.
  ASSERT_NE(pem.find("BEGIN RSA PUBLIC KEY"), std::string::npos);
  EXPECT_TRUE(VerifyToken(rs256, pem, "text").valid);
}

TEST(VerifyToken, RefusalsSayWhy) {
  // The rows fix the order of the checks. Wrong part counts and an undecodable header are
  // "malformed"; the "none" token has an empty signature and yet is refused for its algorithm. The
  // rows with a bad key carry a signature that decodes, so the key is what stops them.
  struct Case {
    const char* token;
    const char* key;
    const char* error;
  } cases[] = {
      {"abc", "k", "malformed"},
      {"a.b.c.d", "k", "malformed"},
      {"!!.e30.", "k", "malformed"},
      {"eyJhbGciOiJub25lIn0.e30.", "k", "algorithm"},         // {"alg":"none"}
      {"eyJhbGciOiJFZERTQSJ9.e30.AAAA", "k", "algorithm"},    // {"alg":"EdDSA"}
      {"eyJhbGciOiJSUzI1NiJ9.e30.AAAA", "not a pem", "key"},  // RS256, no key
      {"eyJhbGciOiJIUzI1NiJ9.e30.AAAA", "zz", "key"},         // HS256, bad hex below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    // Only the "zz" row is read as hex. Taken as text, "zz" would be a usable HMAC secret and the
    // answer would be a mismatch instead.
    const bool hex = std::string(c.key) == "zz";
    EXPECT_EQ(VerifyToken(c.token, c.key, hex ? "hex" : "text").error, c.error);
  }
}

TEST(VerifyToken, AKeyOfAnotherKindIsRefused) {
  const auto& made = MakeTokens();
  std::string rsaPem, ecPem, es256, rs256;
  for (const auto& m : made) {
    // The comma joins both assignments into one statement, so the if governs the two together.
    if (m.alg == "RS256") rsaPem = m.key, rs256 = m.token;
    if (m.alg == "ES256") ecPem = m.key, es256 = m.token;
  }
  // Both PEM texts are good keys; they are refused because their kind does not fit the algorithm
  // in the token's header.
  EXPECT_EQ(VerifyToken(es256, rsaPem, "text").error, "key");
  EXPECT_EQ(VerifyToken(rs256, ecPem, "text").error, "key");
}

}  // namespace
}  // namespace quorvane::jwt
