#include "shell/browser_shell.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "bridge/endpoint.h"

namespace quorvane::shell {
namespace {

using bridge::Json;
using namespace std::chrono_literals;

int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

std::optional<Asset> tinyBundle(std::string_view path) {
  if (path == "index.html") return Asset{"<!doctype html><p>hi</p>", "text/html"};
  if (path == "rates.html") {
    return Asset{
        "<!doctype html><meta http-equiv=\"Content-Security-Policy\" "
        "content=\"default-src 'self'; connect-src 'self' http://127.0.0.1:1234\"><p>rates</p>",
        "text/html"};
  }
  return std::nullopt;
}

// What only the token holder's page may read: the document with the settings.
std::optional<Asset> ownerBundle(std::string_view path) {
  if (path == "index.html") return Asset{"<!doctype html><p>hi, owner</p>", "text/html"};
  return tinyBundle(path);
}

// Runs a browser shell on a thread for the length of a test.
class BrowserShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.Bind("demo", "Svc", "Echo", [](std::string s) { return s; });
    registry.Bind("demo", "Svc", "Ask", [this]() {
      DialogOptions o;
      o.title = "Pick";
      return shellPtr->OpenDirectoryDialog(o).value_or("error");
    });
    port = freePort();
    std::promise<std::string> announced;
    auto serving_line = announced.get_future();
    shellPtr =
        NewBrowserShell(tinyBundle, ownerBundle, Environment{"dev", "linux", "amd64"},
                        "127.0.0.1:" + std::to_string(port),
                        [&announced](const std::string& line) { announced.set_value(line); });
    hooks.startUp = [this](Shell&) { started = true; };
    hooks.onDomReady = [this](Shell&) { domReady++; };
    hooks.onShutdown = [this](Shell&) { shutdown = true; };
    runner = std::async(std::launch::async,
                        [this] { return shellPtr->Run(WindowOptions{}, hooks, endpoint); });
    // The serving line carries the token.
    ASSERT_EQ(serving_line.wait_for(5s), std::future_status::ready);
    serving = serving_line.get();
    token = serving.substr(serving.find("?token=") + 7);
    ASSERT_FALSE(token.empty());
  }

  void TearDown() override {
    shellPtr->Quit();
    EXPECT_EQ(runner.get(), "");
    EXPECT_TRUE(shutdown);
    endpoint.Close();  // calls still running end before the shell goes
  }

  httplib::Client client() const { return httplib::Client("127.0.0.1", port); }

  httplib::Result call(const Json& envelope, const std::string& tokenHeader) {
    auto c = client();
    httplib::Headers headers;
    if (!tokenHeader.empty()) headers.emplace("X-Bridge-Token", tokenHeader);
    return c.Post("/_bridge/call", headers, envelope.dump(), "application/json");
  }

  bridge::Registry registry;
  bridge::Endpoint endpoint{registry};
  Hooks hooks;
  std::unique_ptr<Shell> shellPtr;
  std::future<std::string> runner;
  int port = 0;
  std::string token, serving;
  std::atomic<bool> started{false}, shutdown{false};
  std::atomic<int> domReady{0};
};

TEST_F(BrowserShellTest, ServesTheBundleAndAnswersCallsInTheDocumentedShape) {
  EXPECT_TRUE(started);
  EXPECT_EQ(serving, "serving http://127.0.0.1:" + std::to_string(port) + "/?token=" + token);
  auto page = client().Get("/");
  ASSERT_TRUE(page) << httplib::to_string(page.error());
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html><p>hi</p>");
  EXPECT_EQ(client().Get("/assets/missing.js")->status, 404);
  // The page opened from the serving line gets the owner's document; a wrong token does not.
  EXPECT_EQ(client().Get("/?token=" + token)->body, "<!doctype html><p>hi, owner</p>");
  EXPECT_EQ(client().Get("/index.html?token=" + std::string(token.size(), '0'))->body,
            "<!doctype html><p>hi</p>");

  auto ok = call({{"id", 7}, {"pkg", "demo"}, {"type", "Svc"}, {"method", "Echo"}, {"args", {"x"}}},
                 token);
  EXPECT_EQ(ok->body, R"({"id":7,"result":"x"})");
  auto unknown = call(
      {{"id", 8}, {"pkg", "demo"}, {"type", "Svc"}, {"method", "Nope"}, {"args", Json::array()}},
      token);
  Json reply = Json::parse(unknown->body);
  EXPECT_EQ(reply["id"], 8);
  EXPECT_TRUE(reply["error"].is_string());
  auto wrong =
      call({{"id", 9}, {"pkg", "demo"}, {"type", "Svc"}, {"method", "Echo"}, {"args", {1}}}, token);
  EXPECT_TRUE(Json::parse(wrong->body).contains("error"));
  auto c = client();
  // Malformed envelopes are answered in the same JSON shape (with the id when there is one).
  auto garbage =
      c.Post("/_bridge/call", {{"X-Bridge-Token", token}}, "{not json", "application/json");
  EXPECT_TRUE(Json::parse(garbage->body)["error"].is_string()) << garbage->body;
  auto badPkg = call({{"id", 10}, {"pkg", 3}, {"type", "Svc"}, {"method", "Echo"}}, token);
  EXPECT_EQ(badPkg->body,
            R"({"id":10,"error":"call members \"pkg\", \"type\" and \"method\" must be texts"})");
  auto deep =
      c.Post("/_bridge/call", {{"X-Bridge-Token", token}},
             R"({"id":11,"args":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
             "application/json");
  ASSERT_TRUE(deep);
  EXPECT_NE(Json::parse(deep->body)["error"].get<std::string>().find("not usable JSON"),
            std::string::npos);
}

TEST_F(BrowserShellTest, RefusesRequestsWithoutTheTokenOrFromAForeignHost) {
  Json envelope{{"id", 1}, {"pkg", "demo"}, {"type", "Svc"}, {"method", "Echo"}, {"args", {"x"}}};
  EXPECT_EQ(call(envelope, "")->status, 403);
  EXPECT_EQ(call(envelope, std::string(token.size(), '0'))->status, 403);
  auto c = client();
  EXPECT_EQ(c.Get("/_bridge/events")->status, 403);
  // DNS rebinding: the right token through a name that is not loopback.
  auto foreign =
      c.Post("/_bridge/call",
             {{"X-Bridge-Token", token}, {"Host", "evil.example:" + std::to_string(port)}},
             envelope.dump(), "application/json");
  EXPECT_EQ(foreign->status, 403);
  EXPECT_EQ(c.Get("/", {{"Host", "evil.example"}})->status, 403);
}

// Opens a connection to the shell and sends text; the caller closes it.
int sendRaw(int port, const std::string& text) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  if (!text.empty()) ::send(sock, text.data(), text.size(), MSG_NOSIGNAL);
  return sock;
}

TEST_F(BrowserShellTest, CallsAreRefusedBeforeTheirBodyAndTakeTheTokenFromTheHeaderOnly) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  // A huge body announced without a token: the answer comes after the head alone.
  const int sock =
      sendRaw(port, "POST /_bridge/call HTTP/1.1\r\n" + host +
                        "Content-Type: application/json\r\nContent-Length: 100000000\r\n\r\n");
  std::string reply(256, '\0');
  const ssize_t n = ::recv(sock, reply.data(), reply.size(), 0);
  ::close(sock);
  ASSERT_GT(n, 0);
  EXPECT_EQ(reply.rfind("HTTP/1.1 403", 0), 0u) << reply;

  Json envelope{{"id", 1}, {"pkg", "demo"}, {"type", "Svc"}, {"method", "Echo"}, {"args", {"x"}}};
  auto c = client();
  EXPECT_EQ(
      c.Post(("/_bridge/call?token=" + token).c_str(), envelope.dump(), "application/json")->status,
      403);

  auto page = c.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'self'"),
            std::string::npos);
  // A document that declares its own policy (one naming the configured rate service) gets
  // the same policy as a header, so the header never takes back what the document allows.
  auto rates = c.Get("/rates.html");
  ASSERT_TRUE(rates);
  EXPECT_EQ(rates->get_header_value("Content-Security-Policy"),
            "default-src 'self'; connect-src 'self' http://127.0.0.1:1234");
}

TEST_F(BrowserShellTest, IdleConnectionsAndOpenEventStreamsLeaveThePageAndCallsServed) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  std::vector<int> held;
  for (int i = 0; i < 70; ++i) {
    held.push_back(
        sendRaw(port, "GET /_bridge/events?token=" + token + " HTTP/1.1\r\n" + host + "\r\n"));
  }
  for (int i = 0; i < 100; ++i)
    held.push_back(sendRaw(port, i % 2 ? "GET / HTTP/1.1\r\nX-Slow: " : ""));

  auto c = client();
  c.set_read_timeout(30);
  auto page = c.Get("/");
  ASSERT_TRUE(page) << httplib::to_string(page.error());
  EXPECT_EQ(page->status, 200);
  auto ok = call({{"id", 7}, {"pkg", "demo"}, {"type", "Svc"}, {"method", "Echo"}, {"args", {"x"}}},
                 token);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->body, R"({"id":7,"result":"x"})");
  for (int sock : held) ::close(sock);
}

// A quit asked for before the shell runs (a signal during start-up) ends the run as soon
// as it has started, instead of being lost.
TEST(BrowserShellQuit, AQuitBeforeTheRunEndsIt) {
  bridge::Registry registry;
  bridge::Endpoint endpoint{registry};
  std::promise<std::string> announced;
  auto shell =
      NewBrowserShell(tinyBundle, ownerBundle, Environment{"dev", "linux", "amd64"}, "127.0.0.1:0",
                      [&announced](const std::string& line) { announced.set_value(line); });
  shell->Quit();
  Hooks hooks;
  bool shutdown = false;
  hooks.onShutdown = [&shutdown](Shell&) { shutdown = true; };
  auto run =
      std::async(std::launch::async, [&] { return shell->Run(WindowOptions{}, hooks, endpoint); });
  ASSERT_EQ(run.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(run.get(), "");
  EXPECT_TRUE(shutdown);
}

// A call that does not return holds neither the quit nor the server's shutdown: its
// request is answered 503 and the run ends.
TEST_F(BrowserShellTest, ACallThatNeverReturnsDoesNotHoldTheQuit) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> entered;
  registry.Bind("demo", "Svc", "Hang", [released, &entered]() {
    entered.set_value();
    released.wait();
  });
  auto pending = std::async(std::launch::async, [this] {
    return call(
        {{"id", 1}, {"pkg", "demo"}, {"type", "Svc"}, {"method", "Hang"}, {"args", Json::array()}},
        token);
  });
  entered.get_future().wait();
  shellPtr->Quit();
  EXPECT_EQ(runner.wait_for(5s), std::future_status::ready);
  auto answer = pending.get();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 503);
  release.set_value();
}

// The status line of the answer on a connection, "" when none arrives within 5 s.
std::string statusLine(int sock) {
  std::string text;
  char c;
  pollfd entry{sock, POLLIN, 0};
  while (text.find("\r\n") == std::string::npos && ::poll(&entry, 1, 5000) > 0 &&
         ::recv(sock, &c, 1, 0) == 1) {
    text += c;
  }
  return text.substr(0, text.find("\r\n"));
}

// A page that goes away gives its event stream's place back at once, not at the stream's
// next ping: after 40 streams opened and dropped, the next one opens.
TEST_F(BrowserShellTest, DroppedEventStreamsFreeTheirPlacesAtOnce) {
  const std::string request = "GET /_bridge/events?token=" + token +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  std::vector<int> streams;
  int opened = 0;
  for (int i = 0; i < 40; ++i) {
    streams.push_back(sendRaw(port, request));
    if (statusLine(streams.back()) == "HTTP/1.1 200 OK") ++opened;
  }
  EXPECT_GE(opened, 1);
  EXPECT_LT(opened, 40);  // there is a limit, and it was reached
  for (int sock : streams) ::close(sock);

  // The places come back as soon as the closed connections are seen (a moment, not seconds).
  std::string status;
  for (int attempt = 0; attempt < 20 && status != "HTTP/1.1 200 OK"; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(50ms);
    const int sock = sendRaw(port, request);
    status = statusLine(sock);
    ::close(sock);
  }
  EXPECT_EQ(status, "HTTP/1.1 200 OK");
}

TEST_F(BrowserShellTest, EventsReachConnectedPagesAndDialogsAreAnsweredByThePage) {
  // An event emitted before any page listens waits for the first one that does.
  shellPtr->Emit("early", Json::array({1}));
  std::mutex mu;
  std::condition_variable arrived;
  std::string stream;
  std::thread listener([&] {
    auto c = client();
    c.Get(("/_bridge/events?token=" + token).c_str(), [&](const char* data, size_t len) {
      std::lock_guard lock(mu);
      stream.append(data, len);
      arrived.notify_all();
      return true;
    });
  });
  // The stream's "data: " lines, once `count` have arrived (fewer after 5 s).
  auto events = [&](std::size_t count) {
    std::vector<Json> found;
    std::unique_lock lock(mu);
    arrived.wait_for(lock, 5s, [&] {
      found.clear();
      for (std::size_t at = stream.find("data: "); at != std::string::npos;
           at = stream.find("data: ", at + 1)) {
        found.push_back(Json::parse(stream.substr(at + 6, stream.find("\n\n", at) - at - 6)));
      }
      return found.size() >= count;
    });
    return found;
  };
  auto first = events(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["name"], "early");

  // The page says it is ready once subscribed; the document-ready hook runs.
  call({{"id", 1},
        {"pkg", "runtime"},
        {"type", "Events"},
        {"method", "Ready"},
        {"args", Json::array()}},
       token);
  for (int i = 0; i < 200 && domReady == 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(domReady, 1);
  // Once per document load: a second ready call of the same load does nothing; a
  // reload's does.
  call({{"id", 3},
        {"pkg", "runtime"},
        {"type", "Events"},
        {"method", "Ready"},
        {"args", Json::array()}},
       token);
  EXPECT_EQ(domReady, 1);
  ASSERT_TRUE(client().Get("/"));
  call({{"id", 4},
        {"pkg", "runtime"},
        {"type", "Events"},
        {"method", "Ready"},
        {"args", Json::array()}},
       token);
  EXPECT_EQ(domReady, 2);

  // A dialog asked by a bound method goes to the page as an event and waits for its answer.
  auto asked = std::async(std::launch::async, [&] {
    return call({{"id", 2},
                 {"pkg", "demo"},
                 {"type", "Svc"},
                 {"method", "Ask"},
                 {"args", Json::array()}},
                token)
        ->body;
  });
  auto seen = events(2);
  int id = 1;  // the shell's first dialog
  if (seen.size() == 2) {
    EXPECT_EQ(seen[1]["name"], "_dialog");
    EXPECT_EQ(seen[1]["args"][0]["title"], "Pick");
    id = seen[1]["args"][0]["id"];
  } else {
    ADD_FAILURE() << "the dialog event did not arrive";
  }
  // Answered even when the event went missing, so that the waiting call ends.
  call({{"id", 3},
        {"pkg", "runtime"},
        {"type", "Dialog"},
        {"method", "Answer"},
        {"args", {id, "/tmp/x", ""}}},
       token);
  EXPECT_EQ(asked.get(), R"({"id":2,"result":"/tmp/x"})");

  shellPtr->Quit();  // closes the event stream so the listener returns
  listener.join();
}

}  // namespace
}  // namespace quorvane::shell
