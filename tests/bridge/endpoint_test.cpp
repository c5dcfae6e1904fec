// The bridge endpoint both shells share: every envelope answered in one shape, the
// depth limit, the document-ready call once per load, event shapes, calls that cannot
// starve each other, and closing that cancels and awaits calls in flight.
#include "bridge/endpoint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvane::bridge {
namespace {

using namespace std::chrono_literals;

TEST(Endpoint, EveryEnvelopeGetsAJsonReplyWithItsId) {
  Registry registry;
  registry.Bind("demo", "Svc", "Join", [](std::string a, int b) { return a + std::to_string(b); });
  Endpoint endpoint(registry, {});
  struct Case {
    std::string envelope;
    std::string reply;
  };
  const Case cases[] = {
      {R"({"id":7,"pkg":"demo","type":"Svc","method":"Join","args":["a",2]})",
       R"({"id":7,"result":"a2"})"},
      {R"({"id":"t","pkg":"demo","type":"Svc","method":"Join","args":["a",2]})",
       R"({"id":"t","error":"call member \"id\" must be a number"})"},
      {R"({"id":8,"pkg":"demo","type":"Svc","method":"Join","args":[2,"a"]})",
       R"({"id":8,"error":"demo.Svc.Join: argument 1 has the wrong type"})"},
      {R"({"id":9,"pkg":1,"type":"Svc","method":"Join"})",
       R"({"id":9,"error":"call members \"pkg\", \"type\" and \"method\" must be texts"})"},
      {R"({"id":10,"pkg":"demo","type":"Svc","method":"Join","args":{"0":"a"}})",
       R"({"id":10,"error":"call member \"args\" must be an array"})"},
      {R"({"id":11,"pkg":"demo","type":"Svc","method":"Nope"})",
       R"({"id":11,"error":"unknown method demo.Svc.Nope"})"},
      {R"({"id":[1],"pkg":"demo"})",
       R"({"id":null,"error":"call member \"id\" must be a number"})"},
      {R"([1,2])", R"({"id":null,"error":"call must be a JSON object"})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(endpoint.Call(c.envelope), c.reply) << c.envelope.substr(0, 80);
  // Text that is not JSON, or nests deep enough to exhaust a recursive copy, is refused
  // before anything is built; the reply is still JSON.
  for (const std::string& bad :
       {std::string(R"({"id":12,)"), R"({"id":13,"args":)" + std::string(100000, '[')}) {
    const Json reply = Json::parse(endpoint.Call(bad));
    EXPECT_TRUE(reply["id"].is_null());
    EXPECT_EQ(reply["error"].get<std::string>().rfind("call is not usable JSON: ", 0), 0u)
        << reply.dump();
  }
}

// Numbers in request text arrive as the parser makes them: unsigned when not negative,
// signed when negative, floating point when they have a fraction or do not fit 64 bits.
// Every integer kind takes its whole range from there and refuses the next value past
// either end; a value built in code as a signed integer takes the same path checks.
TEST(Endpoint, IntegerArgumentsFromRequestTextTakeTheirKindsWholeRange) {
  Registry registry;
  const auto echo = [](auto v) { return std::to_string(v); };
  registry.Bind("demo", "Num", "U8", [echo](std::uint8_t v) { return echo(v); });
  registry.Bind("demo", "Num", "I8", [echo](std::int8_t v) { return echo(v); });
  registry.Bind("demo", "Num", "U16", [echo](std::uint16_t v) { return echo(v); });
  registry.Bind("demo", "Num", "I16", [echo](std::int16_t v) { return echo(v); });
  registry.Bind("demo", "Num", "U32", [echo](std::uint32_t v) { return echo(v); });
  registry.Bind("demo", "Num", "I32", [echo](std::int32_t v) { return echo(v); });
  registry.Bind("demo", "Num", "U64", [echo](std::uint64_t v) { return echo(v); });
  registry.Bind("demo", "Num", "I64", [echo](std::int64_t v) { return echo(v); });
  registry.Bind("demo", "Num", "Bytes",
                [](const std::vector<std::uint8_t>& v) { return v.size(); });
  Endpoint endpoint(registry, {});

  struct Case {
    const char* method;
    const char* number;  // as written in the request
    bool ok;
  };
  const Case cases[] = {
      {"U8", "0", true},
      {"U8", "255", true},
      {"U8", "256", false},
      {"U8", "-1", false},
      {"I8", "127", true},
      {"I8", "128", false},
      {"I8", "-128", true},
      {"I8", "-129", false},
      {"U16", "65535", true},
      {"U16", "65536", false},
      {"U16", "-1", false},
      {"I16", "32767", true},
      {"I16", "32768", false},
      {"I16", "-32768", true},
      {"I16", "-32769", false},
      {"U32", "4294967295", true},
      {"U32", "4294967296", false},
      {"U32", "-1", false},
      {"I32", "2147483647", true},
      {"I32", "2147483648", false},
      {"I32", "-2147483648", true},
      {"I32", "-2147483649", false},
      {"U64", "0", true},
      {"U64", "18446744073709551615", true},
      {"U64", "18446744073709551616", false},
      {"U64", "-1", false},
      {"I64", "9223372036854775807", true},
      {"I64", "9223372036854775808", false},
      {"I64", "-9223372036854775808", true},
      {"I64", "-9223372036854775809", false},
      // Not whole numbers, however close.
      {"U8", "1.0", false},
      {"I64", "1e3", false},
      {"U8", "\"1\"", false},
      {"U8", "true", false},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"({"id":1,"pkg":"demo","type":"Num","method":")") +
                             c.method + R"(","args":[)" + c.number + "]}";
    const Json reply = Json::parse(endpoint.Call(text));
    if (c.ok) {
      EXPECT_EQ(reply.value("result", Json()), Json(c.number)) << text << " " << reply.dump();
    } else {
      EXPECT_FALSE(reply.contains("result")) << text << " " << reply.dump();
      EXPECT_TRUE(reply.contains("error")) << text;
    }
    // The same value built as a signed 64-bit integer, where it is one: the same answer.
    const Json parsed = Json::parse(c.number, nullptr, false);
    const bool fitsSigned =
        parsed.is_number_integer() &&
        !(parsed.is_number_unsigned() &&
          parsed.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max());
    if (fitsSigned) {
      const Reply direct =
          registry.Call("demo", "Num", c.method, Json::array({Json(parsed.get<std::int64_t>())}));
      EXPECT_EQ(direct.ok, c.ok) << c.method << " " << c.number << " built signed";
      if (c.ok) {
        EXPECT_EQ(direct.result, Json(c.number)) << c.method << " " << c.number;
      }
    }
  }
  // Each item of a list is checked the same way.
  EXPECT_EQ(
      endpoint.Call(R"({"id":2,"pkg":"demo","type":"Num","method":"Bytes","args":[[0,255]]})"),
      R"({"id":2,"result":2})");
  EXPECT_EQ(
      endpoint.Call(R"({"id":3,"pkg":"demo","type":"Num","method":"Bytes","args":[[0,256]]})"),
      R"({"id":3,"error":"demo.Num.Bytes: argument 1 is out of range"})");
}

TEST(Endpoint, DocumentReadyRunsOncePerPageLoad) {
  Registry registry;
  std::atomic<int> ready{0};
  Endpoint endpoint(registry, [&ready] { ++ready; });
  auto readyCall = [&](const char* load) {
    return endpoint.Call(
        std::string(R"({"id":1,"pkg":"runtime","type":"Events","method":"Ready","args":[")") +
        load + "\"]}");
  };
  EXPECT_EQ(readyCall("load-a"), R"({"id":1,"result":null})");
  readyCall("load-a");
  EXPECT_EQ(ready, 1);
  readyCall("load-b");  // the page was loaded again
  EXPECT_EQ(ready, 2);
  endpoint.PageLoaded();  // the shell saw a new document with the same name
  readyCall("load-b");
  readyCall("load-b");
  EXPECT_EQ(ready, 3);
}

TEST(Endpoint, EventArgumentsAlwaysTravelAsAList) {
  EXPECT_EQ(Dump(Endpoint::EventMessage("notify", Json::array({"{\"page\":\"x\"}"}))),
            R"({"name":"notify","args":["{\"page\":\"x\"}"]})");
  EXPECT_EQ(Dump(Endpoint::EventMessage("openSetting", nullptr)),
            R"({"name":"openSetting","args":[]})");
  EXPECT_EQ(Dump(Endpoint::EventMessage("checkUpdate", "{\"silence\": false}")),
            R"({"name":"checkUpdate","args":["{\"silence\": false}"]})");
}

// A service whose Slow call runs until released or cancelled.
struct SlowService {
  std::mutex mu;
  std::condition_variable cv;
  int running = 0;
  bool cancelled = false;
  std::atomic<int> finished{0};

  std::string Slow() {
    std::unique_lock lock(mu);
    ++running;
    cv.notify_all();
    cv.wait_for(lock, 10s, [this] { return cancelled; });
    ++finished;
    return cancelled ? "cancelled" : "done";
  }
  void Cancel() {
    std::lock_guard lock(mu);
    cancelled = true;
    cv.notify_all();
  }
  void WaitRunning(int n) {
    std::unique_lock lock(mu);
    cv.wait_for(lock, 10s, [&] { return running >= n; });
  }
};

TEST(Endpoint, ShortCallsAnswerWhileLongOnesRunAndClosingCancelsAndAwaitsThem) {
  SlowService slow;
  Registry registry;
  registry.Bind("demo", "Svc", "Slow", &SlowService::Slow, slow);
  registry.Bind("demo", "Svc", "Quick", []() { return 1; });
  auto endpoint = std::make_unique<Endpoint>(registry, nullptr, 4);

  std::vector<std::promise<std::string>> replies(6);
  for (int i = 0; i < 6; ++i) {
    endpoint->Submit(
        R"({"id":)" + std::to_string(i) + R"(,"pkg":"demo","type":"Svc","method":"Slow"})",
        [&replies, i](std::string r) { replies[i].set_value(std::move(r)); });
  }
  slow.WaitRunning(4);  // every worker is now busy with a long call
  EXPECT_EQ(endpoint->InFlight(), 6u);

  // A later call is refused once the endpoint stops, and Close cancels through the
  // service and returns only when every call has answered.
  endpoint->Close([&slow] { slow.Cancel(); });
  EXPECT_EQ(slow.finished, 6);
  EXPECT_EQ(endpoint->InFlight(), 0u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(replies[i].get_future().get(),
              R"({"id":)" + std::to_string(i) + R"(,"result":"cancelled"})");
  }
  EXPECT_EQ(endpoint->Call(R"({"id":99,"pkg":"demo","type":"Svc","method":"Quick"})"),
            R"({"id":99,"error":"the program is quitting"})");
}

TEST(Endpoint, AQuickCallIsNotQueuedBehindLongOnes) {
  SlowService slow;
  Registry registry;
  registry.Bind("demo", "Svc", "Slow", &SlowService::Slow, slow);
  registry.Bind("demo", "Svc", "Quick", []() { return 1; });
  Endpoint endpoint(registry, nullptr);
  for (int i = 0; i < 3; ++i)
    endpoint.Submit(R"({"id":0,"pkg":"demo","type":"Svc","method":"Slow"})", [](std::string) {});
  slow.WaitRunning(3);
  // Answered although three long calls hold workers (the pool grows for it).
  std::promise<std::string> quick;
  endpoint.Submit(R"({"id":5,"pkg":"demo","type":"Svc","method":"Quick"})",
                  [&quick](std::string r) { quick.set_value(std::move(r)); });
  auto answer = quick.get_future();
  ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(answer.get(), R"({"id":5,"result":1})");
  EXPECT_EQ(slow.finished, 0);
  endpoint.Close([&slow] { slow.Cancel(); });
}

}  // namespace
}  // namespace quorvane::bridge
