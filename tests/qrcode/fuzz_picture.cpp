// Fuzz target for picture files as a user may pick them: whatever the bytes, decoding
// ends in a grey picture of the size its header gives or in an error text, never a crash,
// a hang or an allocation past the budget; the retouched copies of a picture are made
// within its bounds.
//
// Built with QUORVANE_LIBFUZZER (clang, -fsanitize=fuzzer) it is a libFuzzer target that
// also runs the code readers on small pictures; otherwise it is a test that feeds seeded
// mutations of the committed pictures through the same function.
#include <cstddef>
#include <cstdint>
#include <string>

#include "qrcode/picture.h"
#include "qrcode/readers.h"
#include "qrcode/retouch.h"

namespace {

using namespace quorvane::qrcode;

// Returns false when the outcome breaks the contract.
bool DecodeOnce(std::string bytes, bool readCode) {
  PictureRead read = DecodePicture(std::move(bytes));
  if (!read.error.empty()) return !read.picture.pixels;
  GreyPicture& picture = read.picture;
  if (!picture.pixels || picture.width < 1 || picture.height < 1) return false;
  // Read every pixel, so that a short buffer shows under the address sanitizer.
  volatile unsigned sum = 0;
  for (std::size_t i = 0, n = std::size_t(picture.width) * std::size_t(picture.height); i < n;
       ++i) {
    sum = sum + picture.pixels.get()[i];
  }
  const GreyPicture half = HalfSize(picture);
  if (half.pixels && (half.width != picture.width / 2 || half.height != picture.height / 2))
    return false;
  const GreyPicture sharp = Sharpened(picture);
  if (sharp.pixels && (sharp.width != picture.width || sharp.height != picture.height))
    return false;
  if (readCode && std::size_t(picture.width) * std::size_t(picture.height) <= 256 * 256) {
    const Decoded decoded = ReadCode(picture);
    if (decoded.error.empty() == decoded.text.empty()) return false;
  }
  return true;
}

}  // namespace

#ifdef QUORVANE_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!DecodeOnce(std::string(reinterpret_cast<const char*>(data), size), true)) __builtin_trap();
  return 0;
}

#else

#include <gtest/gtest.h>

#include <random>

#include "support/temp_home.h"

TEST(FuzzPicture, SeededPicturesAlwaysDecodeOrFail) {
  const std::string dir = std::string(QUORVANE_FIXTURES) + "/qrcode/";
  std::mt19937 random(7373);
  for (const char* name : {"hard/small.png", "hard/colours.png", "hard/jpeg-artifacts.jpg",
                           "hard/rotated-180.jpg", "emoji.png", "truncated.png"}) {
    SCOPED_TRACE(name);
    const std::string seed = quorvane::testing::ReadFile(dir + name);
    ASSERT_FALSE(seed.empty());
    ASSERT_TRUE(DecodeOnce(seed, false));
    for (int run = 0; run < 300; ++run) {
      std::string bytes = seed;
      for (int edits = 1 + static_cast<int>(random() % 6); edits > 0; --edits) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 4) {
          case 0:
            bytes[at] = static_cast<char>(random());
            break;
          case 1:  // the header's numbers: sizes, depths, lengths
            bytes[std::min<std::size_t>(at % 64, bytes.size() - 1)] = static_cast<char>(random());
            break;
          case 2:
            bytes.insert(at, 1 + random() % 8, static_cast<char>(random()));
            break;
          default:
            bytes.resize(std::max<std::size_t>(1, at));
        }
      }
      ASSERT_TRUE(DecodeOnce(bytes, false)) << name << " run " << run;
    }
  }
}

// Inputs the fuzzing found (tests/fixtures/qrcode/fuzz/), each with the outcome it must
// have: decoded, or refused with the decoder's reason.
TEST(FuzzPicture, FoundInputsDecodeOrFailCleanly) {
  const std::string dir = std::string(QUORVANE_FIXTURES) + "/qrcode/fuzz/";
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      // A Huffman table whose code counts add up to more than the 256 symbols a table
      // holds: a decoder that trusts the counts writes past its tables.
      {"huffman-counts.jpg", "image: Bogus Huffman table definition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = quorvane::testing::ReadFile(dir + c.name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(DecodeOnce(bytes, true));
    EXPECT_EQ(DecodePicture(bytes).error, c.error);
  }
}

#endif
