// Fuzz target for call envelopes as they arrive from a page: whatever the text, parsing
// with the depth limit and running the call through the registry ends in a reply (a
// result or an error), never a crash, a hang or an exception.
//
// Built with QUORVANE_LIBFUZZER (clang, -fsanitize=fuzzer) it is a libFuzzer target;
// otherwise it is a test that feeds seeded random and mutated envelopes through the same
// function.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/json.h"
#include "bridge/registry.h"
#include "utils/json/limited.h"

namespace {

using quorvane::bridge::Json;

const quorvane::bridge::Registry& registry() {
  static const quorvane::bridge::Registry r = [] {
    quorvane::bridge::Registry made;
    made.Bind("t", "T", "Text", [](std::string a, std::string b) { return a + b; });
    made.Bind("t", "T", "Number", [](int a, std::int64_t b, unsigned c) { return a + b + c; });
    made.Bind("t", "T", "Flag", [](bool on) { return !on; });
    made.Bind("t", "T", "Value", [](Json value) { return value; });  // copied both ways
    made.Bind("t", "T", "Bytes", [](std::vector<std::uint8_t> bytes) { return bytes.size(); });
    made.Bind("t", "T", "Nothing", [] {});
    made.Bind("t", "T", "Throws",
              [](std::string) -> std::string { throw std::runtime_error("x"); });
    return made;
  }();
  return r;
}

// Returns false when the outcome is not a reply the bridge can send.
bool CallOnce(std::string_view text) {
  Json envelope;
  if (!quorvane::utils::json::ParseLimited(text, envelope).empty()) return true;  // refused
  if (!envelope.is_object()) return true;
  const quorvane::bridge::Reply reply = registry().CallEnvelope(envelope);
  Json out{{"id", envelope.contains("id") ? envelope["id"] : Json()}};
  if (reply.ok) {
    out["result"] = reply.result;
  } else {
    if (reply.error.empty()) return false;
    out["error"] = reply.error;
  }
  const std::string sent = quorvane::bridge::Dump(out);
  return !Json::parse(sent, nullptr, false).is_discarded();
}

}  // namespace

#ifdef QUORVANE_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!CallOnce(std::string_view(reinterpret_cast<const char*>(data), size))) __builtin_trap();
  return 0;
}

#else

#include <gtest/gtest.h>

#include <random>

TEST(FuzzEnvelope, SeededEnvelopesAlwaysEndInAReply) {
  const std::string seeds[] = {
      R"({"id":1,"pkg":"t","type":"T","method":"Text","args":["a","b"]})",
      R"({"id":"x","pkg":"t","type":"T","method":"Number","args":[1,-2,3]})",
      R"({"id":null,"pkg":"t","type":"T","method":"Value","args":[{"a":[1,2,{"b":null}]}]})",
      R"({"id":2,"pkg":"t","type":"T","method":"Bytes","args":[[0,255,256]]})",
      R"({"id":3,"pkg":"t","type":"T","method":"Throws","args":["x"]})",
      R"({"id":4,"pkg":5,"type":[],"method":{},"args":"no"})",
      R"({"pkg":"t","type":"T","method":"Nothing"})",
      // Nested far past the limit: refused before any copy.
      R"({"id":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
      R"({"pkg":"t","type":"T","method":"Value","args":[)" + std::string(100000, '[') +
          std::string(100000, ']') + "]}",
  };
  std::mt19937 random(9090);
  for (const std::string& seed : seeds) {
    ASSERT_TRUE(CallOnce(seed)) << seed.substr(0, 100);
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
      ASSERT_TRUE(CallOnce(text)) << text;
    }
  }
}

#endif
