// Fuzz target for the settings document: whatever the text of app.conf (or of an update
// manifest, which has the same shape), parsing gives a record and an error text, and a
// record that parsed cleanly is written and read back unchanged.
//
// Built with QUORVANE_LIBFUZZER (clang, -fsanitize=fuzzer) it is a libFuzzer target;
// otherwise it is a test that feeds seeded random and mutated documents through it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config.h"
#include "config/model.h"

namespace {

using quorvane::config::Conf;
using quorvane::config::Json;

// Returns false when a cleanly parsed document does not survive a save and a reload.
bool ParseOnce(const std::string& text) {
  auto [conf, error] = quorvane::config::ParseFromJson(text);
  const Json encoded = quorvane::config::ToJson(conf);
  const std::string written = quorvane::bridge::DumpIndented(encoded);
  if (!error.empty()) return true;
  auto [again, againError] = quorvane::config::ParseFromJson(written);
  return againError.empty() && quorvane::config::ToJson(again) == encoded;
}

}  // namespace

#ifdef QUORVANE_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!ParseOnce(std::string(reinterpret_cast<const char*>(data), size))) __builtin_trap();
  return 0;
}

#else

#include <gtest/gtest.h>

#include <random>

TEST(FuzzSettings, SeededDocumentsParseAndRoundTrip) {
  const std::string seeds[] = {
      quorvane::config::DefaultDocument(),
      R"({"locale":"zh-TW","appearance":{"tabs":true,"theme":"dark"},"menus":[{"name":"regex","order":2,"hidden":true}],"raycast":{"scriptPath":"/x"},"enableAnalytics":false})",
      R"({"update":{"url":"u","binaries":{"linux_amd64":{"url":"v","byteLength":18446744073709551615,"md5":"M"}}}})",
      R"({"menus":[{"order":-9223372036854775808},{"order":1.5}],"sys":{"os":1}})",
      std::string(100000, '[') + std::string(100000, ']'),
  };
  std::mt19937 random(7171);
  for (const std::string& seed : seeds) {
    ASSERT_TRUE(ParseOnce(seed)) << seed.substr(0, 100);
    for (int run = 0; run < 300; ++run) {
      std::string text = seed.size() > 4096 ? seed.substr(0, 4096) : seed;
      for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
        const std::size_t at = text.empty() ? 0 : random() % text.size();
        switch (random() % 3) {
          case 0:
            if (!text.empty()) text[at] = static_cast<char>(random());
            break;
          case 1:
            text.insert(at, 1, "[]{}\",:0-e\\u"[random() % 13]);
            break;
          default:
            if (!text.empty()) text.erase(at, 1 + random() % 3);
        }
      }
      ASSERT_TRUE(ParseOnce(text)) << text;
    }
  }
}

#endif
