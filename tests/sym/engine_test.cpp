// The block engine and the RC4 engine: byte-layer rules, error texts and the text layer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sym/ciphers.h"
#include "test_util.h"

namespace quorvane::sym {
namespace {

using factory::CipherMode;
using factory::PaddingMethod;
using testing::Hex;

constexpr CipherMode kAllModes[] = {CipherMode::CBC, CipherMode::CFB, CipherMode::CTR,
                                    CipherMode::OFB, CipherMode::ECB, CipherMode::GCM};

// The default key and IV are four characters long, so these tests also rely on the engine filling
// both up to the 16 bytes that AES needs here.
std::unique_ptr<block::Crypt> Aes(CipherMode mode, PaddingMethod padding,
                                  const std::string& key = "9572", const std::string& iv = "9572") {
  auto made = NewAesCrypt(mode, padding, key, iv, 16);
  EXPECT_TRUE(made.has_value()) << made.error();
  return std::move(made.value());
}

// Eight bytes of text plus eight of PKCS5 padding make one 16-byte block, which is 24 base64
// characters ending in "==" or 32 hex digits.
TEST(BlockEngine, DefaultPageSettingsGiveOneBlock) {
  auto crypt = Aes(CipherMode::CBC, PaddingMethod::PKCS5);
  // The stored IV is the four given bytes followed by twelve zero bytes.
  EXPECT_EQ(crypt->BaseCrypt.Iv, std::string("9572") + std::string(12, '\0'));
  utils::Result<std::string> base64 = crypt->Encrypt("12345678", "utf8", "base64");
  ASSERT_EQ(base64.error(), "");
  EXPECT_EQ(base64.value().size(), 24u);
  EXPECT_EQ(base64.value().substr(22), "==");

  utils::Result<std::string> hex = crypt->Encrypt("12345678", "utf8", "hex");
  ASSERT_EQ(hex.error(), "");
  EXPECT_EQ(hex.value().size(), 32u);
  EXPECT_EQ(hex.value().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(crypt->Decrypt(hex.value(), "utf8", "hex").value(), "12345678");
  // Upper-case "BASE64" is accepted as well: the name of the encoding is matched without regard to
  // case.
  EXPECT_EQ(crypt->Decrypt(base64.value(), "utf8", "BASE64").value(), "12345678");
}

TEST(BlockEngine, IvOfTwoBlocksFailsInEveryMode) {
  const std::string iv(32, 'v');  // a multiple of 16, so SyncPadding keeps it whole
  for (CipherMode mode : kAllModes) {
    auto crypt = Aes(mode, PaddingMethod::PKCS7, "key", iv);
    EXPECT_EQ(crypt->EncryptByte("abc").error(), "invalid iv length, must be 16");
    // The ciphertext is exactly one block, so its own length cannot be what fails. Decrypt puts
    // "DecryptByte:" before the message of the byte layer, while EncryptByte above returns the
    // bare text.
    EXPECT_EQ(crypt->Decrypt("00112233445566778899aabbccddeeff", "utf8", "hex").error(),
              "DecryptByte:invalid iv length, must be 16");
  }
  // DES has 8-byte blocks, so 16 bytes are two blocks here, and even ECB, which does not use the
  // IV, checks its length.
  auto des = NewDesCrypt(CipherMode::ECB, PaddingMethod::PKCS7, "k", std::string(16, 'v'));
  ASSERT_TRUE(des.has_value());
  EXPECT_EQ(des.value()->EncryptByte("abc").error(), "invalid iv length, must be 8");
}

// GCM counts as a block mode here. CTR, CFB and OFB encrypt five bytes to five, or ten hex digits,
// but decryption asks for whole blocks in these modes too, so that output is refused.
TEST(BlockEngine, NoPaddingNeedsWholeBlocksOnlyForBlockModes) {
  for (CipherMode mode : {CipherMode::ECB, CipherMode::CBC, CipherMode::GCM}) {
    EXPECT_EQ(Aes(mode, PaddingMethod::NoPadding)->EncryptByte("12345").error(),
              "plainText is not a multiple of the block size");
  }
  for (CipherMode mode : {CipherMode::CTR, CipherMode::CFB, CipherMode::OFB}) {
    auto crypt = Aes(mode, PaddingMethod::NoPadding);
    utils::Result<std::string> cipher = crypt->Encrypt("12345", "utf8", "hex");
    ASSERT_EQ(cipher.error(), "");
    EXPECT_EQ(cipher.value().size(), 10u);
    EXPECT_EQ(crypt->Decrypt(cipher.value(), "utf8", "hex").error(),
              "DecryptByte:cipherText is not a multiple of the block size");
  }
}

// Keystream modes are padded like the others: 5 bytes grow by 11 to 16, and 16 bytes gain a whole
// extra block and become 32.
TEST(BlockEngine, PaddingAppliesInKeystreamModes) {
  for (CipherMode mode : {CipherMode::CTR, CipherMode::CFB, CipherMode::OFB}) {
    auto crypt = Aes(mode, PaddingMethod::PKCS7);
    EXPECT_EQ(crypt->EncryptByte("12345").value().size(), 16u);
    EXPECT_EQ(crypt->EncryptByte(std::string(16, 'a')).value().size(), 32u);
  }
}

// One object can be used for many calls because no chaining state is kept between them. The 70
// bytes are padded to 80, five blocks, so a chain left over from the first call would change the
// second result. Decryption is repeated for the same reason.
TEST(BlockEngine, EveryCallStartsFromTheStoredIv) {
  const std::string plain(70, 'p');
  for (CipherMode mode : kAllModes) {
    auto crypt = Aes(mode, PaddingMethod::PKCS7);
    const std::string first = crypt->EncryptByte(plain).value();
    EXPECT_EQ(crypt->EncryptByte(plain).value(), first);
    EXPECT_EQ(crypt->DecryptByte(first).value(), plain);
    EXPECT_EQ(crypt->DecryptByte(first).value(), plain);
  }
}

// Equal outputs mean that GCM mode adds no authentication tag and does not depend on the IV: 40
// bytes are padded to 48 and encrypted block by block.
TEST(BlockEngine, GcmIsProcessedLikeEcb) {
  const std::string plain(40, 'g');
  EXPECT_EQ(Aes(CipherMode::GCM, PaddingMethod::PKCS7)->EncryptByte(plain).value(),
            Aes(CipherMode::ECB, PaddingMethod::PKCS7)->EncryptByte(plain).value());
  // ECB ignores the IV (beyond its length check).
  EXPECT_EQ(Aes(CipherMode::ECB, PaddingMethod::PKCS7, "k", "one")->EncryptByte(plain).value(),
            Aes(CipherMode::ECB, PaddingMethod::PKCS7, "k", "two")->EncryptByte(plain).value());
}

// The set drops duplicates, so five entries prove that the five outputs differ pairwise. GCM is
// left out because it equals ECB. Three blocks are needed: in their standard forms CTR and OFB
// both encrypt the IV first, so a single block would come out the same.
TEST(BlockEngine, ChainingModesDifferFromEachOther) {
  const std::string plain(48, 'c');
  std::set<std::string> outputs;
  for (CipherMode mode :
       {CipherMode::CBC, CipherMode::CFB, CipherMode::CTR, CipherMode::OFB, CipherMode::ECB}) {
    outputs.insert(Aes(mode, PaddingMethod::NoPadding)->EncryptByte(plain).value());
  }
  EXPECT_EQ(outputs.size(), 5u);
}

// The prefix tells which step failed: "outputType:" for decoding the text, "DecryptByte:" for the
// cipher. "QUJD" is valid base64 for the three bytes "ABC" and "00112233" is four bytes, so both
// pass the decoder and fail on the block size.
TEST(BlockEngine, DecryptErrorsCarryTheirPrefix) {
  auto crypt = Aes(CipherMode::CBC, PaddingMethod::PKCS7);
  struct Case {
    std::string text;
    const char* outputType;
    std::string prefix;
  } cases[] = {
      {"zz", "hex", "outputType:"},
      {"abc", "hex", "outputType:"},
      {"0g", "HEX", "outputType:"},
      {"not base64!", "base64", "outputType:"},
      {"QUJD", "base64", "DecryptByte:cipherText is not a multiple of the block size"},
      {"00112233", "hex", "DecryptByte:cipherText is not a multiple of the block size"},
  };
  for (const Case& c : cases) {
    const std::string error = crypt->Decrypt(c.text, "utf8", c.outputType).error();
    // rfind with position 0 looks for the prefix at the very start, so 0 means that the error
    // begins with it.
    EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << c.text << ": " << error;
    EXPECT_GT(error.size(), c.prefix.size() - 1) << c.text;
  }
  EXPECT_EQ(crypt->Decrypt("abc", "utf8", "hex").error(), "outputType:odd length hex string");
  // Positions in the decoder's message count from zero: in "0g" the bad digit is at 1.
  EXPECT_EQ(crypt->Decrypt("0g", "utf8", "hex").error(),
            "outputType:invalid hex digit at input byte 1");
}

// Zero bytes are a multiple of the block size and pass that check; it is the removal of the
// padding that then has nothing to read. With NoPadding there is no such step and the result is
// empty.
TEST(BlockEngine, EmptyCiphertextFailsUnlessNoPadding) {
  for (PaddingMethod padding :
       {PaddingMethod::PKCS5, PaddingMethod::PKCS7, PaddingMethod::ZeroPadding,
        PaddingMethod::ANSIX923, PaddingMethod::ISO10126}) {
    EXPECT_EQ(Aes(CipherMode::CBC, padding)->Decrypt("", "utf8", "hex").error(),
              "DecryptByte:empty data");
  }
  utils::Result<std::string> none =
      Aes(CipherMode::CBC, PaddingMethod::NoPadding)->Decrypt("", "utf8", "hex");
  EXPECT_EQ(none.error(), "");
  // value_or tells an empty success from a failure, which would give "error".
  EXPECT_EQ(none.value_or("error"), "");
}

// A wrong key yields garbage whose last bytes can by chance look like valid padding, so both
// outcomes are accepted; what must not come back is the plaintext. "9573" differs from the right
// key in one character.
TEST(BlockEngine, WrongKeyFailsOrGivesOtherBytes) {
  const std::string cipher =
      Aes(CipherMode::CBC, PaddingMethod::PKCS7)->EncryptByte("secret").value();
  for (const char* key : {"other", "9573", "x", "another key"}) {
    auto decrypted = Aes(CipherMode::CBC, PaddingMethod::PKCS7, key)->DecryptByte(cipher);
    if (decrypted.has_value()) {
      EXPECT_NE(decrypted.value(), "secret");
    } else {
      EXPECT_EQ(decrypted.error(), "invalid padding size");
    }
  }
}

// Zero padding cannot tell its own zeros from those of the text. The 5 bytes get 11 more zeros,
// and decryption strips all 14, leaving "ab". Empty text needs no filling, so its ciphertext is
// empty too.
TEST(BlockEngine, ZeroPaddingDropsTrailingZerosOfThePlaintext) {
  auto crypt = Aes(CipherMode::CBC, PaddingMethod::ZeroPadding);
  const std::string plain = std::string("ab") + std::string(3, '\0');
  EXPECT_EQ(crypt->DecryptByte(crypt->EncryptByte(plain).value()).value(), "ab");
  utils::Result<std::string> empty = crypt->Encrypt("", "utf8", "base64");
  EXPECT_EQ(empty.error(), "");
  EXPECT_EQ(empty.value_or("error"), "");
}

// A key of 32 bytes is refused by both ciphers, not cut to 16. The last case has two faults, an
// unknown padding number and the long key, and the error shows which is checked first.
TEST(BlockEngine, SpecialKeyErrorTexts) {
  const std::string key32(32, 'k');
  EXPECT_EQ(NewCast5Crypt(CipherMode::CBC, PaddingMethod::PKCS7, key32, "").error(),
            "CAST5: keys must be 16 bytes");
  EXPECT_EQ(NewTeaCrypter(CipherMode::CBC, PaddingMethod::PKCS7, key32, "").error(),
            "tea: incorrect key size");
  // The padding is settled before the key.
  EXPECT_EQ(NewTeaCrypter(CipherMode::CBC, static_cast<PaddingMethod>(7), key32, "").error(),
            "invalid padding method");
}

// The largest int would mean a key of about 2 GB, so the size has to be refused before memory is
// taken for it. The other two messages give the length of the key itself, 1 for "k" and 0 for "",
// not the requested 0 or -16.
TEST(BlockEngine, HugeAesKeySizeIsRefusedWithoutBuildingTheKey) {
  auto made = NewAesCrypt(CipherMode::CBC, PaddingMethod::PKCS7, "k", "", 2147483647);
  EXPECT_EQ(made.error(), "AES: invalid key size 2147483647 bytes");
  EXPECT_EQ(NewAesCrypt(CipherMode::CBC, PaddingMethod::PKCS7, "k", "", 0).error(),
            "AES: invalid key size 1 bytes");
  EXPECT_EQ(NewAesCrypt(CipherMode::CBC, PaddingMethod::PKCS7, "", "", -16).error(),
            "AES: invalid key size 0 bytes");
}

// What gets encrypted under GBK is the UTF-8 form of the text's bytes read as GBK.
TEST(TextLayer, GbkReadsTheTextBytesAsGbk) {
  // ASCII bytes read the same in GBK and UTF-8, so "hello" gives equal ciphertexts; comparing them
  // works because each call restarts from the stored IV.
  auto crypt = Aes(CipherMode::CBC, PaddingMethod::PKCS7);
  EXPECT_EQ(crypt->Encrypt("hello", "gbk", "hex").value(),
            crypt->Encrypt("hello", "utf8", "hex").value());

  const std::string chinese = "\xE4\xBD\xA0\xE5\xA5\xBD";  // 你好: two GBK pairs and two left
  const utils::Result<std::string> gbk = crypt->Encrypt(chinese, "GBK", "hex");
  ASSERT_EQ(gbk.error(), "");
  EXPECT_NE(gbk.value(), crypt->Encrypt(chinese, "utf8", "hex").value());

  // Six bytes form three GBK characters with no U+FFFD, so GBK decryption gives them back.
  EXPECT_EQ(crypt->Decrypt(gbk.value(), "gbk", "hex").value(), chinese);
}

// Encryption succeeds although the lone byte has become U+FFFD. Decryption has to turn the text
// back into GBK, which has no code for that character, so the error comes from the text layer,
// under "inputType:", after the cipher itself has worked.
TEST(TextLayer, GbkRoundTripFailsWhenTheReadingProducedReplacement) {
  auto crypt = Aes(CipherMode::CBC, PaddingMethod::PKCS7);
  const std::string one = "\xE4\xBD\xA0";  // 你: one GBK pair, then a lone lead byte
  const utils::Result<std::string> cipher = crypt->Encrypt(one, "Gbk", "base64");
  ASSERT_EQ(cipher.error(), "");
  const std::string error = crypt->Decrypt(cipher.value(), "gbk", "base64").error();
  EXPECT_EQ(error.rfind("inputType:", 0), 0u) << error;
  EXPECT_NE(error.find("U+FFFD"), std::string::npos) << error;
}

// Unlike the block engine, RC4 carries its state from call to call, so a message may be encrypted
// in pieces: 5 and 6 bytes join to the same 11 as in one call. Nothing is padded.
TEST(Rc4Engine, KeystreamAdvancesAndLengthIsKept) {
  auto made = NewRc4Crypt("0123456789abcdef");
  ASSERT_TRUE(made.has_value());
  rc4::Crypt& crypt = *made.value();
  const std::string whole = crypt.EncryptByte("hello world").value();
  EXPECT_EQ(whole.size(), 11u);

  // A second object with the same key is needed, as the first is already 11 bytes into its
  // keystream.
  auto fresh = NewRc4Crypt("0123456789abcdef");
  const std::string first = fresh.value()->EncryptByte("hello").value();
  EXPECT_EQ(first + fresh.value()->EncryptByte(" world").value(), whole);
  // Decryption has its own state, untouched by the encryptions above.
  EXPECT_EQ(fresh.value()->DecryptByte(whole).value(), "hello world");
  EXPECT_EQ(Hex(crypt.EncryptByte("").value()), "");
}

}  // namespace
}  // namespace quorvane::sym
