// Twofish, TEA and XTEA against the published known-answer vectors, and TEA/XTEA against
// the reference code of their authors (two 32-bit words read and written big-endian).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "sym/ciphers.h"
#include "test_util.h"

namespace quorvane::sym {
namespace {

using factory::CipherMode;
using factory::PaddingMethod;
using testing::Hex;
using testing::Unhex;

// Checks the Twofish, TEA and XTEA constructors through single blocks in ECB mode without padding,
// where the output is the cipher's own result. CheckVectors takes a constructor and a table of hex
// vectors and tries each row in both directions. For TEA and XTEA a second check compares random
// blocks with small routines written out below, which share no code with the ciphers under test.
// Word and Words convert between byte strings and the 32-bit halves those routines work on.
struct Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};

using Constructor = utils::Result<std::unique_ptr<block::Crypt>> (*)(CipherMode, PaddingMethod,
                                                                     const std::string&,
                                                                     const std::string&);

// ECB without padding is the bare block cipher.
void CheckVectors(Constructor make, const std::vector<Vector>& vectors) {
  // A fresh cipher is built per row, since the key is fixed at construction. The IV is empty
  // because ECB does not use one.
  for (const Vector& v : vectors) {
    auto made = make(CipherMode::ECB, PaddingMethod::NoPadding, Unhex(v.key), "");
    // ASSERT returns from this helper only, which is why the helper must be void; it also keeps
    // value() from being read on a failed construction.
    ASSERT_TRUE(made.has_value()) << made.error();
    EXPECT_EQ(Hex(made.value()->EncryptByte(Unhex(v.plain)).value()), v.cipher) << v.key;
    EXPECT_EQ(Hex(made.value()->DecryptByte(Unhex(v.cipher)).value()), v.plain) << v.key;
  }
}

// From the Twofish submission's ecb_tbl.txt (128-bit keys) and ecb_ival.txt (256-bit).
TEST(KnownAnswer, Twofish) {
  // The first three rows form a chain: each ciphertext is the next row's plaintext, and the third
  // row's key is the first row's ciphertext. The last row covers a 32-byte key.
  CheckVectors(NewTwoFishCrypt,
               {
                   {"00000000000000000000000000000000", "00000000000000000000000000000000",
                    "9f589f5cf6122c32b6bfec2f2ae8c35a"},
                   {"00000000000000000000000000000000", "9f589f5cf6122c32b6bfec2f2ae8c35a",
                    "d491db16e7b1c39e86cb086b789f5419"},
                   {"9f589f5cf6122c32b6bfec2f2ae8c35a", "d491db16e7b1c39e86cb086b789f5419",
                    "019f9809de1711858faac3a3ba20fbc3"},
                   {"0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff",
                    "00000000000000000000000000000000", "37527be0052334b89f0cfccae87cfa20"},
               });
}

// Twofish itself allows 24-byte keys, so this result differs from standard 192-bit Twofish. It
// follows the fitting rule that 24 bytes for size 16 become 16.
TEST(KnownAnswer, TwofishKeyOf24BytesIsCutTo16) {
  const std::string key24 = Unhex("0123456789abcdeffedcba98765432100011223344556677");
  auto cut = NewTwoFishCrypt(CipherMode::ECB, PaddingMethod::NoPadding, key24, "");
  auto first16 =
      NewTwoFishCrypt(CipherMode::ECB, PaddingMethod::NoPadding, key24.substr(0, 16), "");
  const std::string block(16, '\0');
  EXPECT_EQ(cut.value()->EncryptByte(block).value(), first16.value()->EncryptByte(block).value());
}

TEST(KnownAnswer, Tea) {
  CheckVectors(NewTeaCrypter,
               {
                   {"00000000000000000000000000000000", "0000000000000000", "41ea3a0a94baa940"},
                   {"00000000000000000000000000000000", "0102030405060708", "6a2f9cf3fccf3c55"},
                   {"ffffffffffffffffffffffffffffffff", "ffffffffffffffff", "319bbefb016abdb2"},
               });
}

// Rows with the same plaintext under two keys show that the key matters; the rows ending in
// 4141414141414141 start from a plaintext chosen to give that ciphertext.
TEST(KnownAnswer, Xtea) {
  CheckVectors(NewXTeaCrypt,
               {
                   {"000102030405060708090a0b0c0d0e0f", "4142434445464748", "497df3d072612cb5"},
                   {"000102030405060708090a0b0c0d0e0f", "4141414141414141", "e78f2d13744341d8"},
                   {"000102030405060708090a0b0c0d0e0f", "5a5b6e278948d77f", "4141414141414141"},
                   {"00000000000000000000000000000000", "4142434445464748", "a0390589f8b8efa5"},
                   {"00000000000000000000000000000000", "4141414141414141", "ed23375a821a8c2d"},
                   {"00000000000000000000000000000000", "70e1225d6e4e7655", "4141414141414141"},
               });
}

// The authors' reference routines, with the block and key taken as big-endian words.
std::uint32_t Word(const std::string& bytes, std::size_t at) {
  std::uint32_t w = 0;
  // The cast to unsigned char prevents sign extension: a byte of ff would otherwise become
  // ffffffff and overwrite the bits already gathered. Bytes 41 42 43 44 give 0x41424344. The
  // caller must supply at least four bytes from `at`.
  for (std::size_t i = 0; i < 4; ++i) w = w << 8 | static_cast<unsigned char>(bytes[at + i]);
  return w;
}

std::string Words(std::uint32_t v0, std::uint32_t v1) {
  std::string out;
  for (std::uint32_t w : {v0, v1}) {
    // Shifts of 24, 16, 8 and 0 emit the highest byte first, the inverse of Word; the cast keeps
    // the low eight bits.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(w >> shift));
  }
  return out;
}

std::string ReferenceTea(const std::string& key, const std::string& block) {
  std::uint32_t v0 = Word(block, 0), v1 = Word(block, 4), sum = 0;
  const std::uint32_t delta = 0x9e3779b9, k0 = Word(key, 0), k1 = Word(key, 4), k2 = Word(key, 8),
                      k3 = Word(key, 12);
  for (int cycle = 0; cycle < 32; ++cycle) {
    // The sum grows before both halves, so they use the same value, and v1 mixes in the v0 just
    // updated. Unsigned arithmetic wraps modulo 2^32, as the cipher requires.
    sum += delta;
    v0 += ((v1 << 4) + k0) ^ (v1 + sum) ^ ((v1 >> 5) + k1);
    v1 += ((v0 << 4) + k2) ^ (v0 + sum) ^ ((v0 >> 5) + k3);
  }
  return Words(v0, v1);
}

std::string ReferenceXtea(const std::string& key, const std::string& block) {
  std::uint32_t v0 = Word(block, 0), v1 = Word(block, 4), sum = 0;
  const std::uint32_t delta = 0x9e3779b9;
  const std::uint32_t k[4] = {Word(key, 0), Word(key, 4), Word(key, 8), Word(key, 12)};
  for (int cycle = 0; cycle < 32; ++cycle) {
    v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
    // Unlike TEA, the sum grows between the halves, so the order of these three lines matters. In
    // the first cycle v0 uses sum 0 and k[0]; then the sum is 0x9e3779b9, whose bits 11 and 12 are
    // both set, so v1 uses k[3].
    sum += delta;
    v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
  }
  return Words(v0, v1);
}

TEST(KnownAnswer, TeaAndXteaMatchTheReferenceCode) {
  // The fixed seed repeats the same 200 key and block pairs on each run, so a failure can be
  // reproduced.
  std::mt19937 random(20240601);
  auto bytes = [&random](std::size_t n) {
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
  };
  for (int i = 0; i < 200; ++i) {
    const std::string key = bytes(16), block = bytes(8);
    auto teaCrypt = NewTeaCrypter(CipherMode::ECB, PaddingMethod::NoPadding, key, "");
    auto xteaCrypt = NewXTeaCrypt(CipherMode::ECB, PaddingMethod::NoPadding, key, "");
    ASSERT_EQ(Hex(teaCrypt.value()->EncryptByte(block).value()), Hex(ReferenceTea(key, block)));
    ASSERT_EQ(Hex(xteaCrypt.value()->EncryptByte(block).value()), Hex(ReferenceXtea(key, block)));
  }
}

}  // namespace
}  // namespace quorvane::sym
