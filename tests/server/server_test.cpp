/*
 * Tests the notify server over real loopback connections: which requests become a "notify" event,
 * which are refused, and how binding, listening and stopping depend on each other. The fixture
 * binds a free port, listens on its own thread and hands over a recording emitter. Its tests send
 * requests through httplib, through cmd::SendNotify or, where the exact bytes matter, through a
 * raw socket, and then compare the answers and the recorded events. The tests outside the fixture
 * call Notify directly or manage the life of a server themselves.
 */
#include "server/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "cmd/cmd.h"
#include "support/recorders.h"

using namespace quorvane;
using quorvane::testing::RecordingEmitter;

namespace {

std::vector<std::pair<std::string, bridge::Json>> eventsOf(RecordingEmitter& emitter) {
  return emitter.Events();
}

// The pages named by the "notify" events received.
std::vector<std::string> notifiedPages(RecordingEmitter& emitter) {
  std::vector<std::string> pages;
  for (const auto& [name, args] : eventsOf(emitter)) {
    EXPECT_EQ(name, "notify");
    EXPECT_TRUE(args.is_array() && args.size() == 1 && args[0].is_string()) << args.dump();
    // The one argument is a string that itself holds JSON, so it is parsed a second time:
    // ["{\"page\":\"regex\"}"] gives "regex".
    pages.push_back(bridge::Json::parse(args[0].get<std::string>()).at("page").get<std::string>());
  }
  return pages;
}

class NotifyServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 asks for any free port and Bind returns the one chosen. Binding before the thread
    // starts means port_ is settled before a client uses it.
    port_ = server_.Bind(0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.Listen(); });
    // Handed over after the listening thread has started, so SetEmitter has to work on a running
    // server. No test sends a request before SetUp returns, so none misses the emitter.
    server_.SetEmitter(&emitter_);
  }
  void TearDown() override {
    // Stop makes Listen return, without which the join would wait forever. The thread must end
    // here because emitter_ and server_ are destroyed right after.
    server_.Stop();
    thread_.join();
  }

  httplib::Client client() {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(10);
    c.set_url_encode(false);  // targets are sent as written
    return c;
  }

  // Sends raw bytes on a new connection and returns everything the server sends back
  // until it closes the connection.
  std::string raw(const std::string& request) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::size_t sent = 0;
    while (sent < request.size()) {
      // One send may take only part of a large request, hence the loop. MSG_NOSIGNAL turns a write
      // to a closed connection into an error return; otherwise SIGPIPE would end the test program.
      const ssize_t n = ::send(sock, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;  // the server dropped the connection
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(sock, SHUT_WR);
    std::string reply;
    char buffer[4096];
    // Stops at 0 (closed) and at -1 (for example a reset after a refusal), keeping what arrived
    // before. There is no timeout, so the server has to close the connection for this to return.
    for (ssize_t n; (n = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, n);
    ::close(sock);
    return reply;
  }

  server::Server server_;
  int port_ = 0;
  std::thread thread_;
  RecordingEmitter emitter_;
};

TEST_F(NotifyServer, NotifyAnswersAndEmitsThePage) {
  auto c = client();
  auto res = c.Get("/notify?page=regex");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "notify success.");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  const auto events = eventsOf(emitter_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "notify");
  EXPECT_EQ(events[0].second, bridge::Json::array({R"({"page":"regex"})"}));
}

TEST_F(NotifyServer, QueriesWithoutAPageAnswerWithoutEvents) {
  auto c = client();
  // A missing or empty page is not an error to the caller: the answer is the same as for a
  // delivered one, and only the recorder shows the difference.
  for (const char* target : {"/notify", "/notify?", "/notify?page=", "/notify?other=regex",
                             "/notify?page", "/notify?page=%zz&"}) {
    auto res = c.Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 200) << target;
    EXPECT_EQ(res->body, "notify success.") << target;
  }
  const auto pages = notifiedPages(emitter_);
  // "%zz" is not an escape; whatever the decoder keeps of it is a non-empty name.
  EXPECT_LE(pages.size(), 1u);
}

TEST_F(NotifyServer, RepeatedPageTakesTheFirstValue) {
  auto c = client();
  ASSERT_TRUE(c.Get("/notify?page=first&page=second"));
  // The page need not be the first parameter, and "+" is decoded to a space, so this yields "a b"
  // and ignores "c".
  ASSERT_TRUE(c.Get("/notify?x=1&page=a+b&page=c"));
  EXPECT_EQ(notifiedPages(emitter_), (std::vector<std::string>{"first", "a b"}));
}

TEST_F(NotifyServer, EveryOtherPathIsNotFound) {
  auto c = client();
  // The path has to match exactly, including case: a trailing slash, a longer name or a leading
  // directory each miss.
  for (const char* target : {"/", "/notify/", "/notifyx", "/NOTIFY", "/x/notify", "/favicon.ico"}) {
    auto res = c.Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 404) << target;
    EXPECT_EQ(res->body, "404 page not found") << target;
  }
  EXPECT_TRUE(eventsOf(emitter_).empty());
}

TEST_F(NotifyServer, RequestsAWebPageCouldSendAreRefused) {
  // A correct Host line, so that a case using it is refused for its method or its extra header
  // alone. The last two cases replace it: one has a foreign name, the other the right address with
  // the wrong port.
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  struct Case {
    std::string request;
    const char* status;
  } cases[] = {
      {"POST /notify?page=a HTTP/1.1\r\n" + host + "Content-Length: 4\r\n\r\nbody", "405"},
      {"PUT /notify?page=a HTTP/1.1\r\n" + host + "\r\n", "405"},
      {"OPTIONS /notify?page=a HTTP/1.1\r\n" + host + "\r\n", "405"},
      {"HEAD /notify?page=a HTTP/1.1\r\n" + host + "\r\n", "405"},
      {"DELETE /notify?page=a HTTP/1.1\r\n" + host + "\r\n", "405"},
      {"GET /notify?page=a HTTP/1.1\r\n" + host + "Origin: https://evil.example\r\n\r\n", "403"},
      {"GET /notify?page=a HTTP/1.1\r\n" + host + "origin: null\r\n\r\n", "403"},
      {"GET /notify?page=a HTTP/1.1\r\n" + host + "Sec-Fetch-Mode: no-cors\r\n\r\n", "403"},
      {"GET /notify?page=a HTTP/1.1\r\n" + host + "sec-fetch-site: cross-site\r\n\r\n", "403"},
      {"GET /notify?page=a HTTP/1.1\r\nHost: evil.example:" + std::to_string(port_) + "\r\n\r\n",
       "403"},
      {"GET /notify?page=a HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", "403"},
  };
  for (const auto& c : cases) {
    // A refused request closes the connection: what follows it is never a request.
    const std::string reply =
        raw(c.request + "GET /notify?page=smuggled HTTP/1.1\r\n" + host + "\r\n");
    // rfind from position 0 can match only at the start, so this checks that the reply begins
    // with, say, "HTTP/1.1 405".
    EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.request << reply;
  }
  // This covers the appended requests too: had one been handled, its page "smuggled" would be
  // recorded here.
  EXPECT_TRUE(eventsOf(emitter_).empty());

  // What launchers send: plain GET with a loopback Host (any case), or no Host at all.
  for (const std::string& allowed :
       {"Host: localhost:" + std::to_string(port_) + "\r\n",
        "Host: LOCALHOST:" + std::to_string(port_) + "\r\n", host, std::string()}) {
    const std::string reply =
        raw("GET /notify?page=ok HTTP/1.1\r\n" + allowed + "Connection: close\r\n\r\n");
    EXPECT_NE(reply.find("notify success."), std::string::npos) << allowed << reply;
  }
  EXPECT_EQ(notifiedPages(emitter_).size(), 4u);
}

TEST_F(NotifyServer, NoShellYetStillAnswers) {
  // Puts the server back to having no emitter: the page is dropped, yet the caller gets the usual
  // answer.
  server_.SetEmitter(nullptr);
  auto res = client().Get("/notify?page=regex");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "notify success.");
  EXPECT_TRUE(eventsOf(emitter_).empty());
}

TEST_F(NotifyServer, OddNamesFromTheLauncherArriveUnchanged) {
  // Each name breaks if it is sent without escaping: "x&page=evil" would arrive as "x",
  // "plus+sign" with a space, and the line break would end the request line. The 6000-character
  // name must still fit the request-line limit that the 20000-character one in the next test
  // exceeds.
  const std::vector<std::string> names = {
      "json-editor",         "a b",  "x&page=evil", "frag#ment", "what?now",
      "plus+sign",           "100%", "中文页面",    "quote\"s",  "line\r\nbreak",
      std::string(6000, 'n')};
  // The events are compared right after the loop without waiting, so each SendNotify has to return
  // only once its page was emitted.
  for (const auto& name : names) cmd::SendNotify(name, port_);
  EXPECT_EQ(notifiedPages(emitter_), names);
}

TEST_F(NotifyServer, OverlongRequestsAreRefusedAndTheServerGoesOn) {
  // Past the request-line limit: refused, nothing delivered.
  auto c = client();
  auto res = c.Get("/notify?page=" + std::string(20000, 'n'));
  // The server may close the connection while the client is still sending, which leaves no
  // response to look at. That counts as refused as well; the check for no events below decides.
  if (res) {
    EXPECT_EQ(res->status, 414);
  }
  // A request line that never ends, and headers without end: the connection is dropped
  // once the request's byte budget is spent, well before the megabytes are sent.
  std::string reply = raw("GET /notify?page=" + std::string(4 << 20, 'x'));
  EXPECT_EQ(reply.find("notify success."), std::string::npos);
  std::string headers = "GET /notify?page=h HTTP/1.1\r\nHost: x\r\n";
  // Adds about 2.6 MB of headers in total.
  for (int i = 0; i < 100000; ++i) headers += "X-Filler-" + std::to_string(i) + ": yyyyyyyy\r\n";
  reply = raw(headers + "\r\n");
  EXPECT_EQ(reply.find("notify success."), std::string::npos);
  // A body is refused with its method, before it is read.
  res = c.Post("/notify?page=big", std::string(1 << 20, 'b'), "text/plain");
  if (res) {
    EXPECT_EQ(res->status, 405);
  }
  EXPECT_TRUE(eventsOf(emitter_).empty());
  // The server still answers.
  res = client().Get("/notify?page=after");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "notify success.");
  EXPECT_EQ(notifiedPages(emitter_), std::vector<std::string>{"after"});
}

TEST_F(NotifyServer, PipelinedRequestsOnOneConnection) {
  const std::string host = "Host: localhost:" + std::to_string(port_) + "\r\n";
  // All three requests go out together. Unlike a refused request, the 404 in the middle keeps the
  // connection open, so "two" is still read and answered.
  const std::string reply = raw("GET /notify?page=one HTTP/1.1\r\n" + host +
                                "\r\n"
                                "GET /missing HTTP/1.1\r\n" +
                                host +
                                "\r\n"
                                "GET /notify?page=two HTTP/1.1\r\n" +
                                host + "Connection: close\r\n\r\n");
  EXPECT_NE(reply.find("404 page not found"), std::string::npos) << reply;
  EXPECT_EQ(notifiedPages(emitter_), (std::vector<std::string>{"one", "two"}));
}

TEST_F(NotifyServer, ConcurrentRequestsAllSucceed) {
  constexpr int kThreads = 16, kEach = 40;
  std::atomic<int> ok{0};
  std::mutex mutex;
  std::vector<std::string> errors;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the threads run; the rest is shared
    // by reference and outlives them through the joins below.
    threads.emplace_back([&, t] {
      auto c = client();
      for (int i = 0; i < kEach; ++i) {
        auto res = c.Get("/notify?page=p" + std::to_string(t));
        if (res && res->status == 200 && res->body == "notify success.") {
          ++ok;
        } else {
          std::lock_guard lock(mutex);
          errors.push_back(res ? std::to_string(res->status) : httplib::to_string(res.error()));
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ok, kThreads * kEach) << ::testing::PrintToString(errors);
  // 16 threads with 40 requests each must leave 640 events, so none is lost when handlers emit at
  // the same time.
  EXPECT_EQ(eventsOf(emitter_).size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(NotifyServer, ASecondServerCannotTakeThePort) {
  server::Server second;
  // A taken port gives -1, and Listen on a server without a port returns false instead of
  // blocking.
  EXPECT_EQ(second.Bind(port_), -1);
  EXPECT_FALSE(second.Listen());
  server::Server third;
  EXPECT_FALSE(server::Start(third, port_));  // returns at once, reporting nothing
  auto res = client().Get("/notify?page=still-first");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "notify success.");
}

TEST(Notify, EmitsTheJsonTextOfThePage) {
  RecordingEmitter emitter;
  // An empty page and a null emitter are each ignored.
  server::Notify(&emitter, "");
  server::Notify(nullptr, "json-editor");
  EXPECT_TRUE(eventsOf(emitter).empty());
  server::Notify(&emitter, "json-editor");
  server::Notify(&emitter, "q\"uo\\te 中");
  const auto events = eventsOf(emitter);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].second, bridge::Json::array({R"({"page":"json-editor"})"}));
  // Quotes, backslashes and non-ASCII text must survive being written as JSON and parsed back.
  EXPECT_EQ(notifiedPages(emitter), (std::vector<std::string>{"json-editor", "q\"uo\\te 中"}));
}

// The entry's server: pages are delivered once an emitter is handed over; destroying it
// frees the port, and one started on a taken port ends at once.
TEST(Notify, BackgroundServerDeliversAndStopsWhenDestroyed) {
  int port = 0;
  {
    server::Server probe;
    // The probe only finds a free port number; leaving the block destroys it and releases the port
    // for the server below.
    port = probe.Bind(0);
    ASSERT_GT(port, 0);
  }
  RecordingEmitter emitter;
  auto get = [port](const std::string& target) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(10);
    // Tries up to 200 times, 10 ms apart, so about two seconds of waiting. If nothing answers, the
    // text returned below makes the comparison fail readably.
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (auto res = c.Get(target)) return res->body;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // not listening yet
    }
    return std::string("no answer");
  };
  {
    server::Background running(port);
    EXPECT_EQ(get("/notify?page=before"), "notify success.");
    running.server().SetEmitter(&emitter);
    EXPECT_EQ(get("/notify?page=after"), "notify success.");
    {
      // The port is taken: the second one says so and ends.
      std::atomic<int> told{0};
      // told is declared first so that it outlives the server whose callback writes to it. Port
      // numbers here are above 0, so 0 can mean "not called yet"; the loop below waits about five
      // seconds at most.
      server::Background second(port, [&told](int taken) { told = taken; });
      for (int i = 0; i < 500 && told == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(told, port);
    }
    EXPECT_EQ(get("/notify?page=again"), "notify success.");
  }
  // "before" is missing although it was answered: pages that come in without an emitter are not
  // kept for a later one.
  EXPECT_EQ(notifiedPages(emitter), (std::vector<std::string>{"after", "again"}));
  server::Server next;
  // Getting the same number again shows that destroying the background server released it.
  EXPECT_EQ(next.Bind(port), port);
}

TEST(Notify, ServerStopsWithoutListening) {
  server::Server idle;
  EXPECT_GT(idle.Bind(0), 0);
  idle.Stop();
  // A Stop that comes before Listen is remembered: Listen returns false at once rather than
  // serving with nobody left to stop it.
  EXPECT_FALSE(idle.Listen());
}

}  // namespace
