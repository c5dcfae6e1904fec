/*
 * Tests calls that name a package, type and method and carry their arguments as JSON. Callables
 * are bound first, either lambdas in sample() or members of demo::Service; a call then decodes its
 * arguments by the C++ parameter types and comes back as a Reply with a result or an error text.
 * The same bindings yield the signatures from which the page-side contract is written. A bound
 * service is used in place, so it must outlive the calls.
 */
#include "bridge/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace demo {

struct Point {
  int x = 0;
  std::string label;
};

void to_json(quorvane::bridge::Json& j, const Point& p) { j = {{"x", p.x}, {"label", p.label}}; }
void from_json(const quorvane::bridge::Json& j, Point& p) {
  // The order of these tests matters: indexing a const object with a missing key is undefined in
  // nlohmann::json, so contains() must come before j["x"].
  if (!j.is_object() || !j.contains("x") || !j["x"].is_number_integer()) {
    // Worded to follow the argument's position: the reply reads "demo.Service.Move: argument 1
    // needs a whole number x".
    throw std::invalid_argument("needs a whole number x");
  }
  p.x = j["x"].get<int>();
  p.label = j.value("label", "");
}

class Service {
 public:
  // Every parameter distinct in kind or position, so a decoding that swaps two shows.
  std::string Order(const std::string& a, int b, bool c, const std::string& d) const {
    return a + "|" + std::to_string(b) + "|" + (c ? "true" : "false") + "|" + d;
  }
  Point Move(Point p, std::int64_t dx) {
    p.x += static_cast<int>(dx);
    return p;
  }
  std::uint64_t Sum(const std::vector<std::uint8_t>& bytes) {
    // Wider than the items, so 1 + 2 + 255 gives 258 instead of wrapping at 256.
    std::uint64_t sum = 0;
    for (auto b : bytes) sum += b;
    return sum;
  }
  void Remember(std::vector<std::string> texts) { kept = std::move(texts); }
  std::vector<std::string> kept;
};

}  // namespace demo

QUORVANE_BRIDGE_RECORD(demo::Point, "demo.Point");

namespace quorvane::bridge {
namespace {

Registry sample() {
  Registry r;
  r.Bind("demo", "Svc", "Join", [](std::string a, int b) { return a + std::to_string(b); });
  r.Bind("demo", "Svc", "Flag", [](bool b) { return !b; });
  r.Bind("demo", "Svc", "Nothing", []() {});
  // The return type is spelled out because a body that only throws would be deduced as void.
  r.Bind("demo", "Svc", "Throws", []() -> std::string { throw std::runtime_error("boom"); });
  // With b ahead of a, a dump that sorted its keys would differ from the insertion order expected
  // later.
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
  // A braced list of plain values becomes a JSON array with one item per argument; an empty one
  // needs Json::array(), since {} would be null. 4294967297 is 2^32 + 1, which cut to 32 bits
  // would pass as 1.
  const Case cases[] = {
      {"Join", {"x", 4}, true, "x4"},
      {"Join", {4, "x"}, false, nullptr},             // wrong types
      {"Join", {"x"}, false, nullptr},                // too few
      {"Join", {"x", 4, 5}, false, nullptr},          // too many
      {"Join", {"x", 4294967297LL}, false, nullptr},  // does not fit an int
      {"Join", {"x", -3}, true, "x-3"},
      {"Join", {"x", 2.5}, false, nullptr},  // not a whole number
      {"Flag", {0}, false, nullptr},         // a number is not a boolean
      {"Flag", {false}, true, true},
      {"Nothing", Json::array(), true, nullptr},
      {"Nothing", nullptr, true, nullptr},        // absent arguments count as none
      {"Throws", Json::array(), false, nullptr},  // still answered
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
  EXPECT_TRUE(
      r.CallEnvelope(Json::parse(R"({"pkg":"demo","type":"Svc","method":"Flag","args":[true]})"))
          .ok);
  // In turn: not an object, no method, a package that is not text, and arguments given as an
  // object instead of an array.
  for (const char* bad :
       {R"([])", R"({"pkg":"demo","type":"Svc"})", R"({"pkg":1,"type":"Svc","method":"Flag"})",
        R"({"pkg":"demo","type":"Svc","method":"Flag","args":{"0":true}})"}) {
    Reply reply = r.CallEnvelope(Json::parse(bad));
    EXPECT_FALSE(reply.ok) << bad;
    EXPECT_FALSE(reply.error.empty());
  }
  // Join was bound first, so finding Flag in front shows that names are not listed in binding
  // order.
  EXPECT_EQ(r.Names().front(), "demo.Svc.Flag");
}

TEST(Registry, MemberFunctionsDecodeFromTheirSignature) {
  demo::Service service;
  Registry r;
  r.Bind("demo", "Service", "Order", &demo::Service::Order, std::as_const(service));
  r.Bind("demo", "Service", "Move", &demo::Service::Move, service);
  r.Bind("demo", "Service", "Sum", &demo::Service::Sum, service);
  r.Bind("demo", "Service", "Remember", &demo::Service::Remember, service);

  EXPECT_EQ(r.Call("demo", "Service", "Order", {"first", 2, true, "fourth"}).result,
            "first|2|true|fourth");
  EXPECT_EQ(r.Call("demo", "Service", "Move", {{{"x", 1}, {"label", "p"}}, 41}).result,
            (Json{{"x", 42}, {"label", "p"}}));
  // The outer array keeps the bytes together as one argument; without it they would count as
  // three.
  EXPECT_EQ(r.Call("demo", "Service", "Sum", Json::array({Json{1, 2, 255}})).result, 258);
  EXPECT_TRUE(r.Call("demo", "Service", "Remember", Json::array({Json{"a", "b"}})).ok);
  EXPECT_EQ(service.kept, (std::vector<std::string>{"a", "b"}));

  struct Bad {
    const char* method;
    Json args;
    const char* error;
  };
  // Positions in the messages count from 1. A value of the wrong kind is reported differently from
  // a whole number outside the item type's range, such as 256 or -1 for a byte.
  const Bad bad[] = {
      {"Order",
       {2, 1, true, "fourth"},
       "demo.Service.Order: argument 1 has the wrong type"},  // first fault
      {"Order",
       {"first", 2, "true", "fourth"},
       "demo.Service.Order: argument 3 has the wrong type"},
      {"Move", {{{"x", "1"}}, 1}, "demo.Service.Move: argument 1 needs a whole number x"},
      {"Sum", Json::array({Json{1, 256}}), "demo.Service.Sum: argument 1 is out of range"},
      {"Sum", Json::array({Json{1, -1}}), "demo.Service.Sum: argument 1 is out of range"},
      {"Sum", {"AQI="}, "demo.Service.Sum: argument 1 has the wrong type"},
      {"Remember", Json::array({Json{"a", 1}}),
       "demo.Service.Remember: argument 1 has the wrong type"},
  };
  for (const Bad& b : bad) {
    Reply reply = r.Call("demo", "Service", b.method, b.args);
    EXPECT_FALSE(reply.ok) << b.method;
    EXPECT_EQ(reply.error, b.error);
  }
}

TEST(Registry, DescribesEveryMethodAndGeneratesTheContract) {
  demo::Service service;
  Registry r;
  r.Bind("demo", "Service", "Order", &demo::Service::Order, std::as_const(service));
  r.Bind("demo", "Service", "Move", &demo::Service::Move, service);
  r.Bind("demo", "Service", "Sum", &demo::Service::Sum, service);
  r.Bind("demo", "Other", "Raw", [](Json, double) {});
  const auto methods = r.Describe();
  // Stops the test on a short list, before the indexing below could run past its end. Raw was
  // bound last but is expected first, since the descriptions are ordered by full name.
  ASSERT_EQ(methods.size(), 4u);
  EXPECT_EQ(methods[0].Name(), "demo.Other.Raw");
  EXPECT_EQ(methods[0].args, (std::vector<std::string>{"json", "float64"}));
  EXPECT_EQ(methods[0].result, "void");
  EXPECT_EQ(methods[1].args, (std::vector<std::string>{"demo.Point", "int64"}));
  EXPECT_EQ(methods[1].result, "demo.Point");
  EXPECT_EQ(methods[2].args, (std::vector<std::string>{"string", "int32", "bool", "string"}));
  EXPECT_EQ(methods[3].args, (std::vector<std::string>{"uint8[]"}));
  EXPECT_EQ(methods[3].result, "uint64");

  // The type table folds int32, int64, uint64 and float64 into number and turns json into unknown;
  // the last line looked for belongs to a second table that keeps the exact kinds as strings.
  const std::string module = ContractModule(methods);
  for (const char* line : {
           "  'demo.Other.Raw': { args: [unknown, number]; result: void }\n",
           "  'demo.Service.Move': { args: [Records['demo.Point'], number]; result: "
           "Records['demo.Point'] }\n",
           "  'demo.Service.Order': { args: [string, number, boolean, string]; result: string }\n",
           "  'demo.Service.Sum': { args: [number[]]; result: number }\n",
           "  'demo.Service.Order': { args: ['string', 'int32', 'bool', 'string'], result: "
           "'string' },\n",
       }) {
    EXPECT_NE(module.find(line), std::string::npos) << line << module;
  }
}

TEST(Json, DumpReplacesInvalidUtf8) {
  // The byte 0xFF is never valid in UTF-8 and comes out as U+FFFD, bytes EF BF BD, where
  // nlohmann's dump() would by default throw. The literals are split because a b right after \xff
  // would be read as part of the hex escape.
  EXPECT_EQ(Dump(Json(std::string("a\xff"
                                  "b"))),
            "\"a\xEF\xBF\xBD"
            "b\"");
}

}  // namespace
}  // namespace quorvane::bridge
