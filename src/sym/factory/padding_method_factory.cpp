/*
 * Pads data to whole blocks, strips that padding again, and pairs the two operations for each
 * method. The counting methods share padWithCount and unpadByCount, differing only in the filler
 * byte; zero padding stores no count and so has its own pair of functions. Un-padding can fail and
 * returns a Result, while padding always returns data.
 */
#include "sym/factory/padding_method_factory.h"

#include <utility>

namespace quorvane::sym::factory {
namespace {

// Appends n - 1 filler bytes and the count n itself, n as defined in the header. The
// filler is either zero or the count.
Bytes padWithCount(Bytes data, int blockSize, bool zeroFiller) {
  if (blockSize < 1) return data;
  const auto bs = static_cast<std::size_t>(blockSize);
  // Never 0: with blocks of 8, 5 bytes get n = 3 and 8 bytes get n = 8, so a count byte is there
  // to read back even after whole blocks.
  const std::size_t n = bs - data.size() % bs;
  // The count has to fit in one byte, which holds for block sizes up to 255.
  const auto count = static_cast<char>(n);
  data.append(n - 1, zeroFiller ? '\0' : count);
  data.push_back(count);
  return data;
}

utils::Result<Bytes> unpadByCount(Bytes data) {
  if (data.empty()) return utils::Fail("empty data");
  // Read as unsigned, since a plain char may be signed and a byte of 0x80 or more would turn
  // negative, then huge in the comparison with size().
  const auto count = static_cast<unsigned char>(data.back());
  // Keeps the subtraction below from wrapping: a last byte of 9 on 8 bytes of data fails here,
  // while 8 leaves an empty result.
  if (count > data.size()) return utils::Fail("invalid padding size");
  data.resize(data.size() - count);
  return data;
}

}  // namespace

const std::map<std::string, PaddingMethod>& PaddingMethods() {
  static const std::map<std::string, PaddingMethod> table = {
      {"PKCS5", PaddingMethod::PKCS5},
      {"PKCS7", PaddingMethod::PKCS7},
      {"ZeroPadding", PaddingMethod::ZeroPadding},
      {"NoPadding", PaddingMethod::NoPadding},
      {"ANSIX923", PaddingMethod::ANSIX923},
      {"ISO10126", PaddingMethod::ISO10126},
  };
  return table;
}

Bytes PKCS7Padding(Bytes data, int blockSize) {
  return padWithCount(std::move(data), blockSize, false);
}

Bytes PKCS5Padding(Bytes data, int blockSize) { return PKCS7Padding(std::move(data), blockSize); }

Bytes ISO10126Padding(Bytes data, int blockSize) {
  return PKCS7Padding(std::move(data), blockSize);
}

Bytes ANSIX923Padding(Bytes data, int blockSize) {
  return padWithCount(std::move(data), blockSize, true);
}

Bytes ZeroPadding(Bytes data, int blockSize) {
  if (blockSize < 1) return data;
  const auto bs = static_cast<std::size_t>(blockSize);
  const std::size_t rest = data.size() % bs;
  // With blocks of 8, 5 bytes gain 3 zeros; 8 bytes, or none, gain nothing.
  if (rest != 0) data.append(bs - rest, '\0');
  return data;
}

utils::Result<Bytes> PKCS7UnPadding(Bytes data) { return unpadByCount(std::move(data)); }

utils::Result<Bytes> PKCS5UnPadding(Bytes data) { return unpadByCount(std::move(data)); }

utils::Result<Bytes> ISO10126UnPadding(Bytes data) { return unpadByCount(std::move(data)); }

utils::Result<Bytes> ANSIX923UnPadding(Bytes data) { return unpadByCount(std::move(data)); }

utils::Result<Bytes> ZeroUnPadding(Bytes data) {
  if (data.empty()) return utils::Fail("empty data");
  const std::size_t last = data.find_last_not_of('\0');
  if (last == Bytes::npos) return utils::Fail("all zeros data");
  // The index of the last nonzero byte plus one is the length to keep, so zeros inside the data
  // survive.
  data.resize(last + 1);
  return data;
}

utils::Result<PaddingPair> NewPaddingMethodFactory(PaddingMethod method) {
  switch (method) {
    case PaddingMethod::PKCS5:
      return PaddingPair{PKCS5Padding, PKCS5UnPadding};
    case PaddingMethod::PKCS7:
      return PaddingPair{PKCS7Padding, PKCS7UnPadding};
    case PaddingMethod::ZeroPadding:
      return PaddingPair{ZeroPadding, ZeroUnPadding};
    case PaddingMethod::NoPadding:
      return PaddingPair{[](Bytes data, int) { return data; },
                         [](Bytes data) { return utils::Result<Bytes>(std::move(data)); }};
    case PaddingMethod::ANSIX923:
      return PaddingPair{ANSIX923Padding, ANSIX923UnPadding};
    case PaddingMethod::ISO10126:
      return PaddingPair{ISO10126Padding, ISO10126UnPadding};
  }
  // Reached when the enum holds a number outside its named values, which a cast can produce.
  return utils::Fail("invalid padding method");
}

}  // namespace quorvane::sym::factory
