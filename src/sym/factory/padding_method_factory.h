#pragma once
// Padding methods: their names and numbers, and the padding and un-padding rules.
#include <functional>
#include <map>
#include <string>

#include "sym/factory/types.h"

namespace quorvane::sym::factory {

// Fixed numbers, switched on by NewPaddingMethodFactory; other values are refused there.
enum class PaddingMethod : int {
  PKCS5 = 0,
  PKCS7 = 1,
  ZeroPadding = 2,
  NoPadding = 3,
  ANSIX923 = 4,
  ISO10126 = 5,
};

// Name -> method, exact names ("PKCS5", "PKCS7", "ZeroPadding", "NoPadding", "ANSIX923",
// "ISO10126").
const std::map<std::string, PaddingMethod>& PaddingMethods();

// Padding rules. With n = blockSize - (length mod blockSize), so 1 <= n <= blockSize, the
// PKCS and ANSI/ISO methods always add n bytes: input of whole blocks (the empty input
// too) gains one full block. A blockSize below 1 leaves the data unchanged.
//
// PKCS5 is the same as PKCS7 with the cipher's own block size (16 for AES and Twofish).
Bytes PKCS5Padding(Bytes data, int blockSize);
Bytes PKCS7Padding(Bytes data, int blockSize);
// The same bytes as PKCS7: the filler is not random, so encryption stays repeatable.
Bytes ISO10126Padding(Bytes data, int blockSize);
// n - 1 zero bytes, then one byte of value n.
Bytes ANSIX923Padding(Bytes data, int blockSize);
// Zero bytes up to the next multiple of blockSize; nothing when already a multiple.
Bytes ZeroPadding(Bytes data, int blockSize);

// Un-padding rules. The PKCS, ISO and ANSI forms remove as many bytes as the last byte
// says, failing with "empty data" on empty input and "invalid padding size" when that
// count exceeds the length. The pad bytes themselves are not checked, and a count of 0
// removes nothing.
utils::Result<Bytes> PKCS5UnPadding(Bytes data);
utils::Result<Bytes> PKCS7UnPadding(Bytes data);
utils::Result<Bytes> ISO10126UnPadding(Bytes data);
utils::Result<Bytes> ANSIX923UnPadding(Bytes data);
// Removes every trailing zero byte: "empty data" on empty input, "all zeros data" when
// nothing is left. Plaintext that itself ends in zero bytes loses them.
utils::Result<Bytes> ZeroUnPadding(Bytes data);

// The data is taken by value so a caller that moves it in gets it padded or trimmed in
// place, without copying large texts.
using PaddingFunc = std::function<Bytes(Bytes data, int blockSize)>;
using UnPaddingFunc = std::function<utils::Result<Bytes>(Bytes data)>;

struct PaddingPair {
  PaddingFunc Padding;
  UnPaddingFunc UnPadding;
};

// The pair of one method; NoPadding returns the data unchanged both ways. Any other value
// fails with "invalid padding method".
utils::Result<PaddingPair> NewPaddingMethodFactory(PaddingMethod method);

}  // namespace quorvane::sym::factory
