// Fuzz target for the Decrypt path: whatever the nine arguments, the reply is a Result.
//
// Built with QUORVANE_LIBFUZZER (clang, -fsanitize=fuzzer) it is a libFuzzer target;
// otherwise it is a test that feeds a few thousand seeded random inputs through the same
// function.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/json.h"
#include "sym/codec.h"
#include "sym/sym.h"
#include "utils/base64/base64.h"

namespace {

// Reads the fuzz input as a sequence of choices and byte strings.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  std::string Bytes() {
    std::size_t length = Byte();
    // Mostly short, now and then long.
    length = length == 255 ? 255 + Byte() * 64 : length % 80;
    std::string out;
    while (out.size() < length && pos_ < size_) out.push_back(static_cast<char>(data_[pos_++]));
    return out;
  }

  // One of the known names most of the time, otherwise raw bytes.
  template <std::size_t N>
  std::string Name(const char* const (&names)[N]) {
    const std::uint8_t pick = Byte();
    return pick < 224 ? names[pick % N] : Bytes();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

constexpr const char* kAlgorithms[] = {"AES",      "DES",  "3DES",    "RC4", "CAST5",
                                       "Blowfish", "XTea", "TwoFish", "Tea"};
constexpr const char* kModes[] = {"CBC", "CFB", "CTR", "OFB", "ECB", "GCM"};
constexpr const char* kPaddings[] = {"PKCS5",     "PKCS7",    "ZeroPadding",
                                     "NoPadding", "ANSIX923", "ISO10126"};
constexpr const char* kInputTypes[] = {"utf8", "GBK", "gbk"};
constexpr const char* kOutputTypes[] = {"base64", "hex", "HEX", "Base64"};
constexpr int kKeySizes[] = {16, 24, 32, 0, -1, 1, 17, 64, 2147483647, -2147483647 - 1};

// Returns false when the reply is not a well-formed Result.
bool DecryptOnce(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const std::string algorithm = in.Name(kAlgorithms);
  const std::string mode = in.Name(kModes);
  const std::string padding = in.Name(kPaddings);
  const std::string inputType = in.Name(kInputTypes);
  const std::string outputType = in.Name(kOutputTypes);
  const int keySize = kKeySizes[in.Byte() % std::size(kKeySizes)];
  const std::string key = in.Bytes();
  const std::string iv = in.Bytes();
  // Mostly a well-encoded ciphertext of whole blocks, so the input reaches the cipher and
  // the un-padding; otherwise raw text for the decoders.
  std::string text = in.Bytes();
  const std::uint8_t shape = in.Byte();
  if (shape & 4) text.resize(text.size() / 8 * 8);
  if ((shape & 3) != 3) {
    const bool base64 = outputType.size() == 6 && (outputType[0] | 0x20) == 'b';
    text = base64 ? quorvane::utils::base64::Encode(text) : quorvane::sym::encodeHex(text);
  }

  quorvane::sym::Sym sym;
  const std::string reply =
      sym.Decrypt(algorithm, text, key, keySize, iv, mode, padding, inputType, outputType);
  if (reply.find_first_of("<>&") != std::string::npos) return false;
  const auto json = quorvane::bridge::Json::parse(reply, nullptr, false);
  return !json.is_discarded() && json.is_object() && json.size() == 2 && json.contains("success") &&
         json["success"].is_boolean() && json.contains("message") && json["message"].is_string() &&
         json.begin().key() == "success";
}

}  // namespace

#ifdef QUORVANE_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!DecryptOnce(data, size)) __builtin_trap();
  return 0;
}

#else

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(FuzzDecrypt, RandomInputsAlwaysGiveAResult) {
  std::mt19937 random(4242);
  std::vector<std::uint8_t> data;
  for (int run = 0; run < 4000; ++run) {
    data.resize(random() % 600);
    for (std::uint8_t& b : data) b = static_cast<std::uint8_t>(random());
    ASSERT_TRUE(DecryptOnce(data.data(), data.size())) << "run " << run;
  }
}

#endif
