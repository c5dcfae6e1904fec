// Padding rules, key/IV fitting and BaseCrypt construction.
#include "sym/factory/factory.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace quorvane::sym::factory {
namespace {

using sym::testing::Hex;
using sym::testing::Unhex;

// Checks the padding helpers, the fitting of keys and IVs to a size, and the object NewBaseCrypt
// builds from a mode, a padding method, an IV and a size. The padding tests are tables: a row
// carries the function to call, its input and the expected bytes in hex, and one loop runs the
// rows. Calls that can fail return a Result whose error text is compared, with an empty text
// standing for success. The tests share no state, so their order does not matter.
struct PadCase {
  const char* name;
  PaddingFunc pad;
  std::string input;
  int blockSize;
  std::string expectedHex;
};

// The count-based methods add a full block when the input already ends on a block boundary, so the
// last byte can always be read as a count. For 5 bytes in a block of 16 the fill is 16 - 5 = 11,
// hence eleven bytes of 0b. Zero padding adds nothing to an empty or whole-block input.
TEST(Padding, AddsTheRightBytes) {
  const std::string five = "abcde";
  const std::string sixteen(16, 'x');
  const std::string eight(8, 'y');
  const PadCase cases[] = {
      {"PKCS7 16 whole block", PKCS7Padding, sixteen, 16,
       Hex(sixteen) + "10101010101010101010101010101010"},
      {"PKCS7 5 of 16", PKCS7Padding, five, 16, Hex(five) + "0b0b0b0b0b0b0b0b0b0b0b"},
      {"PKCS7 empty", PKCS7Padding, "", 8, "0808080808080808"},
      {"PKCS5 uses the cipher block", PKCS5Padding, five, 16, Hex(five) + "0b0b0b0b0b0b0b0b0b0b0b"},
      {"ISO10126 like PKCS7", ISO10126Padding, five, 8, Hex(five) + "030303"},
      {"ANSIX923 6 of 8", ANSIX923Padding, "abcdef", 8, Hex("abcdef") + "0002"},
      {"ANSIX923 whole block", ANSIX923Padding, eight, 8, Hex(eight) + "0000000000000008"},
      {"Zero empty", ZeroPadding, "", 8, ""},
      {"Zero whole block", ZeroPadding, eight, 8, Hex(eight)},
      {"Zero 5 of 8", ZeroPadding, five, 8, Hex(five) + "000000"},
  };
  for (const PadCase& c : cases) {
    EXPECT_EQ(Hex(c.pad(c.input, c.blockSize)), c.expectedHex) << c.name;
  }
}

// Lengths 0 to 39 with block size 16 cross two block boundaries, so whole blocks and partial ones
// are both compared. The fill is deterministic here, with no random bytes before the count.
TEST(Padding, Iso10126EqualsPkcs7ForEveryLength) {
  for (int length = 0; length < 40; ++length) {
    const std::string data(length, 'q');
    EXPECT_EQ(ISO10126Padding(data, 16), PKCS7Padding(data, 16)) << length;
  }
}

TEST(Padding, BlockSizeBelowOneLeavesDataUnchanged) {
  for (PaddingFunc pad :
       {PaddingFunc(PKCS7Padding), PaddingFunc(ANSIX923Padding), PaddingFunc(ZeroPadding)}) {
    EXPECT_EQ(pad("abc", 0), "abc");
    EXPECT_EQ(pad("abc", -8), "abc");
  }
}

// The input is hex so that rows can hold bytes that are not printable. When error is set,
// expectedHex is not looked at.
struct UnpadCase {
  const char* name;
  UnPaddingFunc unpad;
  std::string inputHex;
  std::string expectedHex;  // when error is empty
  std::string error;
};

// The last byte is the count, and it is checked only against the data length: 616209 asks for 9 of
// 3 bytes and is refused. It is not held to a block size: 20 bytes of 11 followed by 14 (20) leave
// a single 11. Zero un-padding strips trailing zeros instead, and reports input made only of zeros
// as an error rather than returning an empty result.
TEST(UnPadding, CountMethodsAndZero) {
  const UnpadCase cases[] = {
      {"PKCS7 normal", PKCS7UnPadding, "61626303030303", "61626303", ""},
      {"PKCS7 empty", PKCS7UnPadding, "", "", "empty data"},
      {"PKCS7 count beyond length", PKCS7UnPadding, "616209", "", "invalid padding size"},
      {"PKCS7 count equals length", PKCS7UnPadding, "6162636404", "61", ""},
      {"PKCS7 count 0 removes nothing", PKCS7UnPadding, "616200", "616200", ""},
      {"PKCS7 pad bytes not compared", PKCS7UnPadding, "61ff02", "61", ""},
      {"PKCS7 count above block size", PKCS7UnPadding, std::string(40, '1') + "14", "11", ""},
      {"PKCS5 empty", PKCS5UnPadding, "", "", "empty data"},
      {"PKCS5 count beyond length", PKCS5UnPadding, "0102030405060708090a0b0c0d0e0f20", "",
       "invalid padding size"},
      {"PKCS5 whole input", PKCS5UnPadding, "0808080808080808", "", ""},
      {"ISO10126 empty", ISO10126UnPadding, "", "", "empty data"},
      {"ISO10126 beyond", ISO10126UnPadding, "09", "", "invalid padding size"},
      {"ISO10126 whole", ISO10126UnPadding, "aabb02", "aa", ""},
      {"ANSIX923 empty", ANSIX923UnPadding, "", "", "empty data"},
      {"ANSIX923 beyond", ANSIX923UnPadding, "0000000000000009", "", "invalid padding size"},
      {"ANSIX923 whole", ANSIX923UnPadding, "6100000000000002", "610000000000", ""},
      {"Zero empty", ZeroUnPadding, "", "", "empty data"},
      {"Zero all zeros", ZeroUnPadding, "0000000000000000", "", "all zeros data"},
      {"Zero two and two", ZeroUnPadding, "01020000", "0102", ""},
      {"Zero no trailing zero", ZeroUnPadding, "010200ff", "010200ff", ""},
  };
  for (const UnpadCase& c : cases) {
    utils::Result<Bytes> got = c.unpad(Unhex(c.inputHex));
    // Compared for successful rows too, so error() has to be empty on success.
    EXPECT_EQ(got.error(), c.error) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(Hex(got.value()), c.expectedHex) << c.name;
    }
  }
}

// ZeroPadding is left out because it cannot meet these checks: it adds nothing to whole blocks,
// and its removal cannot tell fill from data that ends in zeros.
TEST(UnPadding, UndoesPaddingForEveryLength) {
  const std::pair<PaddingFunc, UnPaddingFunc> pairs[] = {
      {PKCS5Padding, PKCS5UnPadding},
      {PKCS7Padding, PKCS7UnPadding},
      {ISO10126Padding, ISO10126UnPadding},
      {ANSIX923Padding, ANSIX923UnPadding},
  };
  for (const auto& [pad, unpad] : pairs) {
    for (int blockSize : {8, 16}) {
      // Running to twice the block size includes lengths 0, one block and two blocks, where a
      // complete extra block must be added and removed again.
      for (int length = 0; length <= 2 * blockSize; ++length) {
        const std::string data(length, '\x5a');
        const Bytes padded = pad(data, blockSize);
        EXPECT_EQ(padded.size() % blockSize, 0u);
        EXPECT_GT(padded.size(), data.size());
        EXPECT_EQ(unpad(padded).value(), data) << length;
      }
    }
  }
}

// Short input is filled with zero bytes and long input is cut, as 9 bytes for size 8 become 8.
// Input of exactly twice the size stays whole: 16 for 8 and 32 for 16 are kept, while 24 for 16 is
// cut to 16. A size of 0 or less leaves the input alone.
TEST(SyncPadding, FitsKeysAndIvs) {
  struct Case {
    std::string input;
    int size;
    std::string expected;
  } cases[] = {
      {"", 8, std::string(8, '\0')},
      {"abcd", 8, std::string("abcd") + std::string(4, '\0')},
      {"abcdefgh", 8, "abcdefgh"},
      {"abcdefghi", 8, "abcdefgh"},
      {std::string(16, 'k'), 8, std::string(16, 'k')},
      {std::string(32, 'k'), 16, std::string(32, 'k')},
      {std::string(24, 'k'), 16, std::string(16, 'k')},
      {"abc", 24, std::string("abc") + std::string(21, '\0')},
      {"abc", 0, "abc"},  // nothing to fit to
      {"", 0, ""},
      {"abc", -5, "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SyncPadding(c.input, c.size), c.expected) << c.input.size() << " to " << c.size;
    // The length function must follow the same rules as SyncPadding, including the double-size
    // exception.
    EXPECT_EQ(SyncPaddingLength(c.input.size(), c.size), c.expected.size());
  }
}

// The size is the largest 32-bit int. Calling SyncPadding here would have to allocate about 2 GiB,
// so only the length is asked for.
TEST(SyncPadding, LengthOfHugeSizeIsComputedWithoutBuilding) {
  EXPECT_EQ(SyncPaddingLength(4, 2147483647), 2147483647u);
  EXPECT_EQ(SyncPaddingLength(0, 2147483647), 2147483647u);
}

// The padding numbers run from 0 to 5, so 9 and -1 lie on either side of them. The failure comes
// back as an error in the Result, not as a fallback to some default method.
TEST(BaseCryptTest, RefusesUnknownPadding) {
  EXPECT_EQ(NewBaseCrypt(CipherMode::CBC, static_cast<PaddingMethod>(9), "", 8).error(),
            "invalid padding method");
  EXPECT_EQ(NewBaseCrypt(CipherMode::CBC, static_cast<PaddingMethod>(-1), "", 8).error(),
            "invalid padding method");
}

// Modes 1 to 3 get the pair of stream factories and mode 0 gets the CBC pair. ECB, GCM and the
// unknown numbers 6 and -3 get neither, yet construction still succeeds, so a caller must test a
// callable before using it.
TEST(BaseCryptTest, ModeCallablesByMode) {
  struct Case {
    int mode;
    bool keystream;
    bool cbc;
  } cases[] = {{0, false, true},  {1, true, false},  {2, true, false},  {3, true, false},
               {4, false, false}, {5, false, false}, {6, false, false}, {-3, false, false}};
  for (const Case& c : cases) {
    utils::Result<BaseCrypt> made =
        NewBaseCrypt(static_cast<CipherMode>(c.mode), PaddingMethod::PKCS7, "iv", 16);
    ASSERT_TRUE(made.has_value());
    const BaseCrypt& b = made.value();
    EXPECT_EQ(static_cast<bool>(b.CipherEncryptModeFactory), c.keystream) << c.mode;
    EXPECT_EQ(static_cast<bool>(b.CipherDecryptModeFactory), c.keystream) << c.mode;
    EXPECT_EQ(static_cast<bool>(b.EncryptCBCMode), c.cbc) << c.mode;
    EXPECT_EQ(static_cast<bool>(b.DecryptCBCMode), c.cbc) << c.mode;
    // The two-byte IV is filled with 14 zero bytes to reach the size of 16.
    EXPECT_EQ(b.Iv, std::string("iv") + std::string(14, '\0'));
    EXPECT_EQ(b.KeyLength, 16);
  }
}

// Un-padding empty data succeeds here, whereas the other methods report "empty data" for it.
TEST(BaseCryptTest, NoPaddingPassesDataThrough) {
  utils::Result<BaseCrypt> made = NewBaseCrypt(CipherMode::ECB, PaddingMethod::NoPadding, "", 8);
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made.value().Padding("abc", 8), "abc");
  EXPECT_EQ(made.value().UnPadding("").value(), "");
  EXPECT_TRUE(made.value().UnPadding("").has_value());
}

TEST(NameTables, HoldExactlyTheNamesAndNumbers) {
  const std::map<std::string, int> modes = {{"CBC", 0}, {"CFB", 1}, {"CTR", 2},
                                            {"OFB", 3}, {"ECB", 4}, {"GCM", 5}};
  const std::map<std::string, int> paddings = {{"PKCS5", 0},       {"PKCS7", 1},
                                               {"ZeroPadding", 2}, {"NoPadding", 3},
                                               {"ANSIX923", 4},    {"ISO10126", 5}};
  const std::map<std::string, int> algorithms = {{"AES", 0},  {"DES", 1},     {"3DES", 2},
                                                 {"RC4", 3},  {"CAST5", 4},   {"Blowfish", 5},
                                                 {"XTea", 6}, {"TwoFish", 7}, {"Tea", 8}};
  // The auto parameter lets one lambda serve the three tables. Turning them into plain int maps
  // makes the comparison exact: a missing name, an additional one or a changed number fails.
  auto numbers = [](const auto& table) {
    std::map<std::string, int> out;
    for (const auto& [name, value] : table) out[name] = static_cast<int>(value);
    return out;
  };
  EXPECT_EQ(numbers(CipherModes()), modes);
  EXPECT_EQ(numbers(PaddingMethods()), paddings);
  EXPECT_EQ(numbers(SymmetricAlgorithms()), algorithms);
}

}  // namespace
}  // namespace quorvane::sym::factory
