#include "bridge/registry.h"

#include <gtest/gtest.h>

namespace quorvane::bridge {
namespace {

Registry sample() {
  Registry r;
  r.Bind("demo", "Svc", "Join", [](std::string a, int b) { return a + std::to_string(b); });
  r.Bind("demo", "Svc", "Flag", [](bool b) { return !b; });
  r.Bind("demo", "Svc", "Nothing", []() {});
  r.Bind("demo", "Svc", "Throws", []() -> std::string { throw std::runtime_error("boom"); });
  r.Bind("demo", "Svc", "Record", []() { return Json{{"b", 1}, {"a", 2}}; });
  return r;
}

TEST(Registry, CallsDecodeArgumentsStrictlyAndAlwaysAnswer) {
  Registry r = sample();
  struct Case {
    const char* method;
    Json args;
    bool ok;
    Json result;
  };
  const Case cases[] = {
      {"Join", {"x", 4}, true, "x4"},
      {"Join", {4, "x"}, false, nullptr},          // wrong types
      {"Join", {"x"}, false, nullptr},             // too few
      {"Join", {"x", 4, 5}, false, nullptr},       // too many
      {"Join", {"x", 4294967297LL}, false, nullptr},  // does not fit an int
      {"Join", {"x", -3}, true, "x-3"},
      {"Join", {"x", 2.5}, false, nullptr},        // not a whole number
      {"Flag", {0}, false, nullptr},               // a number is not a boolean
      {"Flag", {false}, true, true},
      {"Nothing", Json::array(), true, nullptr},
      {"Nothing", nullptr, true, nullptr},         // absent arguments count as none
      {"Throws", Json::array(), false, nullptr},   // still answered
      {"Missing", Json::array(), false, nullptr},
  };
  for (const Case& c : cases) {
    Reply reply = r.Call("demo", "Svc", c.method, c.args);
    EXPECT_EQ(reply.ok, c.ok) << c.method << " " << c.args.dump() << " " << reply.error;
    if (c.ok) {
      EXPECT_EQ(reply.result, c.result) << c.method;
    } else {
      EXPECT_FALSE(reply.error.empty());
    }
  }
  EXPECT_EQ(Dump(r.Call("demo", "Svc", "Record", {}).result), R"({"b":1,"a":2})");
}

TEST(Registry, EnvelopesAreCheckedBeforeTheCall) {
  Registry r = sample();
  EXPECT_TRUE(r.CallEnvelope(Json::parse(R"({"pkg":"demo","type":"Svc","method":"Flag","args":[true]})")).ok);
  for (const char* bad : {R"([])", R"({"pkg":"demo","type":"Svc"})", R"({"pkg":1,"type":"Svc","method":"Flag"})",
                          R"({"pkg":"demo","type":"Svc","method":"Flag","args":{"0":true}})"}) {
    Reply reply = r.CallEnvelope(Json::parse(bad));
    EXPECT_FALSE(reply.ok) << bad;
    EXPECT_FALSE(reply.error.empty());
  }
  EXPECT_EQ(r.Names().front(), "demo.Svc.Flag");
}

TEST(Json, DumpReplacesInvalidUtf8) {
  EXPECT_EQ(Dump(Json(std::string("a\xff" "b"))), "\"a\xEF\xBF\xBD" "b\"");
}

}  // namespace
}  // namespace quorvane::bridge
