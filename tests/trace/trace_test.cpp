// Analytics: the values every event carries, the opt-out, the crash report, and the
// client against a local stand-in for the analytics service (recording, refusing with
// 500, or never answering).
#include "trace/trace.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <regex>
#include <thread>

#include "config/config.h"
#include "utils/runtimes/runtimes.h"

using namespace quorvane;
using bridge::Json;
using namespace std::chrono_literals;

namespace {

// The analytics service: records every request; can answer 500 or hold requests
// until released.
class FakeService {
 public:
  enum class Mode { Ok, Fail, Hang };

  explicit FakeService(Mode mode = Mode::Ok) : mode_(mode) {
    // Runs on the server's own threads, so the request list is touched only under the lock. The
    // request is recorded before any hang or error status, which lets waitFor see it in every
    // mode.
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mu_);
        // Only the ip query parameter is added back to the path; any other parameter would go
        // unnoticed by the tests.
        requests_.push_back(
            {req.path + (req.params.count("ip") ? "?ip=" + req.get_param_value("ip") : ""),
             req.get_header_value("Content-Type"), req.body});
      }
      // Test threads in waitFor and held handlers wait on the same condition variable, so
      // notify_one could wake the wrong one.
      cv_.notify_all();
      if (mode_ == Mode::Hang) {
        std::unique_lock lock(mu_);
        // Waiting releases the lock, so other requests can still be recorded while this one is
        // held until the destructor sets released_.
        cv_.wait(lock, [&] { return released_; });
      }
      res.status = mode_ == Mode::Fail ? 500 : 200;
      res.set_content("1", "text/plain");
    };
    server_.Post("/track", handle);
    server_.Post("/engage", handle);
    // The system picks a free port, and binding happens before the thread starts, so url() is
    // valid as soon as the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the server runs is lost and the join would wait for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~FakeService() {
    {
      std::lock_guard lock(mu_);
      // Held handlers must be let go before the server is stopped; one still waiting would keep
      // the server thread from ending and the join below would block.
      released_ = true;
    }
    cv_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  struct Request {
    std::string path, contentType, body;
  };

  // Waits until at least n requests arrived; returns them.
  std::vector<Request> waitFor(std::size_t n) {
    std::unique_lock lock(mu_);
    // On timeout this gives up quietly and returns what has arrived, perhaps nothing, so a caller
    // must check the size before indexing.
    cv_.wait_for(lock, 10s, [&] { return requests_.size() >= n; });
    return requests_;
  }

  // All events received so far, in order.
  std::vector<Json> events() {
    // Does not wait for anything, so tests call trace::Close first to let queued events arrive.
    std::lock_guard lock(mu_);
    std::vector<Json> all;
    for (const auto& r : requests_) {
      if (r.path != "/track") continue;
      // The body of a /track request is a JSON array that may hold several events, so batches are
      // flattened and the number of events need not equal the number of requests.
      for (const auto& e : Json::parse(r.body)) all.push_back(e);
    }
    return all;
  }

 private:
  Mode mode_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Guards requests_ and released_, the two conditions waited for through cv_.
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Request> requests_;
  bool released_ = false;
};

// Each test gets its own service and a client pointed at it. Configuration, build type and client
// are global to the process, so they are reset on both sides of a test.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::ResetForTesting();
    trace::SetBuildType("");
    trace::SetClientForTesting(trace::NewHttpClient(service.url()));
  }
  void TearDown() override {
    trace::SetBuildType("");
    // Drops the client while the service still runs; the service member is destroyed only after
    // TearDown.
    trace::SetClientForTesting(nullptr);
    config::ResetForTesting();
  }
  // An empty optional stands for a user who has not chosen. The first test sends events in that
  // state, so unset counts as enabled.
  static void setAnalytics(std::optional<bool> enabled) {
    config::Conf conf;
    conf.version = "1.1.4";
    conf.locale = "en-US";
    conf.enableAnalytics = enabled;
    config::SetCurrent(conf);
  }

  FakeService service;
};

TEST_F(TraceTest, EveryEventCarriesTheSharedValuesWhichOverwriteThePagesOwn) {
  setAnalytics(std::nullopt);
  trace::Trace page;
  page.TraceEvent(Json::parse(
      R"({"event":"打开页面","properties":{"page":"正则表达式","token":"x","distinct_id":"y"}})"));
  // An event without a properties object must still receive the shared values, which the loop
  // below checks.
  page.TraceEvent(Json::parse(R"({"event":"启用应用"})"));
  trace::Event("extension_open", Json{{"page", "json-editor"}});
  // Sending happens in the background; Close waits up to five seconds for it, so the events can be
  // read right after.
  trace::Close(5s);

  auto events = service.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["event"], "打开页面");
  EXPECT_EQ(events[0]["properties"]["page"], "正则表达式");
  EXPECT_EQ(events[1]["event"], "启用应用");
  EXPECT_EQ(events[2]["properties"]["page"], "json-editor");
  for (const Json& e : events) {
    const Json& p = e["properties"];
    EXPECT_EQ(p["token"], trace::ProjectToken());
    EXPECT_EQ(p["distinct_id"], trace::DistinctId());
    EXPECT_EQ(p["sessionId"], trace::SessionId());
    EXPECT_EQ(p["mp_lib"], "quorvane-cpp");
    EXPECT_EQ(p["$lib_version"], "v1.2.0");
  }
  auto requests = service.waitFor(1);
  EXPECT_EQ(requests[0].contentType, "application/json");
}

TEST_F(TraceTest, ProfileGoesToThePeopleEndpointWithTheMachineFacts) {
  setAnalytics(true);
  trace::Trace().Profile();
  // Uses waitFor because events() skips everything but /track and would never show a profile.
  auto requests = service.waitFor(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/engage?ip=1");
  Json profile = Json::parse(requests[0].body).at(0);
  EXPECT_EQ(profile["$token"], trace::ProjectToken());
  EXPECT_EQ(profile["$distinct_id"], trace::DistinctId());
  const Json& set = profile["$set"];
  EXPECT_EQ(set["arch"], utils::runtimes::PlatformKey());
  EXPECT_EQ(set["app_version"], "1.1.4");
  EXPECT_EQ(set["app_locale"], "en-US");
  EXPECT_EQ(set["kernel"], utils::runtimes::Host().kernelVersion);
  for (const char* key : {"platform", "family", "version"}) EXPECT_TRUE(set.contains(key)) << key;
}

TEST_F(TraceTest, SwitchedOffNothingIsSentNotEvenACrash) {
  setAnalytics(false);
  trace::Event("启用应用");
  trace::Profile();
  trace::CrashReport(std::make_exception_ptr(std::runtime_error("boom")));
  EXPECT_TRUE(trace::IsDisabledAnalytics());
  // Then on again: the next event goes out (the setting is read on every send).
  setAnalytics(true);
  trace::Event("after");
  trace::Close(5s);
  auto events = service.events();
  // Only the later event arrives, so what was raised while analytics was off was dropped rather
  // than kept for sending.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "after");
}

TEST_F(TraceTest, ADevelopmentBuildSendsNothingOnceTheShellIsKnown) {
  setAnalytics(true);
  EXPECT_FALSE(trace::IsDisabledAnalytics());  // before the shell: only the setting decides
  trace::SetBuildType("dev");
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(trace::IsDisabledAnalytics());
  trace::Event("启用应用");
  trace::Profile();
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The notice appears once although the check, the event and the profile all ran in this build
  // type.
  EXPECT_EQ(out, "debug mode not send analytics\n");
  trace::Close(2s);
  EXPECT_TRUE(service.events().empty());
}

TEST_F(TraceTest, ACrashIsReportedWithItsTextAndStack) {
  setAnalytics(true);
  trace::CrashReport(nullptr);  // nothing propagating: nothing sent
  trace::CrashReport(std::make_exception_ptr(std::runtime_error("disk on fire")));
  trace::Close(5s);
  auto events = service.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "crash");
  EXPECT_EQ(events[0]["properties"]["error"], "disk on fire");
  const std::string stack = events[0]["properties"]["stack"];
  EXPECT_FALSE(stack.empty());
  // The stack text is limited to 65536 bytes, however deep the stack is.
  EXPECT_LE(stack.size(), 65536u);
}

TEST(TraceValues, FailureTextsAndIdentifiers) {
  EXPECT_EQ(trace::FailureText(std::make_exception_ptr(std::logic_error("bad"))), "bad");
  EXPECT_EQ(trace::FailureText(std::make_exception_ptr(std::string("a text"))), "a text");
  EXPECT_EQ(trace::FailureText(std::make_exception_ptr("a literal")), "a literal");
  EXPECT_EQ(trace::FailureText(std::make_exception_ptr(42)),
            "unknown failure (not an exception or a text)");
  EXPECT_EQ(trace::FailureText(nullptr), "");

  // HMAC-SHA256(key = machine id, message = "quorvane").
  EXPECT_EQ(trace::DistinctIdFor("0123456789abcdef0123456789abcdef"),
            "f71a416f3965295e1b9d56bf76745bca4196a8586e97f7bbd3e94eafe94c0e17");
  EXPECT_EQ(trace::DistinctIdFor(""), "");
  // The form of a random (version 4) UUID in capitals: the third group starts with 4 and the
  // fourth with 8, 9, A or B.
  EXPECT_TRUE(std::regex_match(
      trace::SessionId(),
      std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
  // The session id must stay the same between calls, since every event of a run carries it.
  EXPECT_EQ(trace::SessionId(), trace::SessionId());
}

// A service that refuses or never answers must not hold up the callers, and quitting
// gives up on it at once.
TEST(TraceService, ARefusingOrSilentServiceNeverHoldsUpCallers) {
  for (auto mode : {FakeService::Mode::Fail, FakeService::Mode::Hang}) {
    FakeService service(mode);
    config::ResetForTesting();
    trace::SetClientForTesting(trace::NewHttpClient(service.url()));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) trace::Event("e" + std::to_string(i));
    // Makes sure a request has reached the service, so in Hang mode Close meets one that is still
    // unanswered.
    service.waitFor(1);
    trace::Close(100ms);
    const auto took = std::chrono::steady_clock::now() - start;
    // Generous bound: a blocking send would take the service's whole (endless) answer.
    EXPECT_LT(took, 3s) << static_cast<int>(mode);
    // The service is destroyed at the end of this pass, so the client that points to it has to go
    // first.
    trace::SetClientForTesting(nullptr);
  }
}

}  // namespace
