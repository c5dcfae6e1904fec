// The HTTP client and the Http service against a local server.
#include "utils/http.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/local_http_server.h"
#include "utils/http/client.h"

namespace quorvane::utils {
namespace {

using testing::LocalHttpServer;

// Short limits so that stalled servers are given up on quickly.
constexpr http::Limits kQuick{2, 1, 1, 10};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.server();
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      // Bytes that are not UTF-8 pass unchanged.
      res.set_content(std::string("h\xe9llo\x00!", 7), "text/plain; charset=latin1");
    });
    s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Get("/hop1",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hop2"); });
    s.Get("/hop2",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text", 301); });
    s.Get("/loop",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    s.Get("/stall-head", [this](const httplib::Request&, httplib::Response& res) {
      server.Stalled();
      res.set_content("late", "text/plain");
    });
    s.Get("/stall-body", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) return sink.write("0123456789", 10);
                                 server.Stalled();
                                 return false;
                               });
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(3 << 20, 'x'), "application/octet-stream");
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Test") + "|" + req.get_header_value("Content-Type") +
                          "|" + req.body,
                      "text/plain");
    });
    // What a proxy receives: the absolute address as the request target.
    s.Get("http://.*", [this](const httplib::Request& req, httplib::Response& res) {
      proxiedTarget = req.target;
      res.set_content("via proxy", "text/plain");
    });
    server.Start();
  }

  // Runs Get and returns its result and what it printed.
  std::pair<std::string, std::string> get(const std::string& url) {
    ::testing::internal::CaptureStdout();
    std::string body = service.Get(url);
    return {body, ::testing::internal::GetCapturedStdout()};
  }

  LocalHttpServer server;
  Http service{kQuick};
  std::string proxiedTarget;
};

TEST_F(HttpTest, GetReturnsTheBodyUnchangedAfterRedirects) {
  auto [body, out] = get(server.url("/hop1"));
  EXPECT_EQ(body, std::string("h\xe9llo\x00!", 7));
  EXPECT_EQ(out, "");
}

TEST_F(HttpTest, GetFailuresGiveEmptyTextAndOneLine) {
  const std::string refused = "http://127.0.0.1:1/nothing";
  struct Case {
    std::string url;
    std::string line;  // expected start of the printed line ("" for none)
  } cases[] = {
      {server.url("/missing"), "http get error: " + server.url("/missing") + " 404\n"},
      {server.url("/broken"), "http get error: " + server.url("/broken") + " 500\n"},
      {server.url("/empty"), ""},
      {refused, "http get error: "},
      {server.url("/loop"), "http get error: "},
      {server.url("/to-file"), "http get error: "},
      {"file:///etc/hostname", "http get error: "},
      {"not a url", "http get error: "},
      {server.url("/stall-head"), "http get error: "},
      {server.url("/stall-body"), "http read body error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto [body, out] = get(c.url);
    EXPECT_EQ(body, "");
    if (c.line.empty()) {
      EXPECT_EQ(out, "");
    } else {
      EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
      EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
  }
}

TEST_F(HttpTest, SimultaneousSlowCallsDoNotWaitForEachOther) {
  // Each request is answered only once all eight have arrived, which cannot happen if
  // one call waits for another.
  std::mutex mu;
  std::condition_variable cv;
  int arrived = 0;
  server.server().Get("/together", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(mu);
    ++arrived;
    cv.notify_all();
    const bool all = cv.wait_for(lock, std::chrono::seconds(20), [&] { return arrived >= 8; });
    res.set_content(all ? "ok" : "alone", "text/plain");
  });
  Http patient;  // default limits: the answers take a while
  std::vector<std::future<std::string>> calls;
  for (int i = 0; i < 8; ++i) {
    calls.push_back(
        std::async(std::launch::async, [&] { return patient.Get(server.url("/together")); }));
  }
  for (auto& call : calls) EXPECT_EQ(call.get(), "ok");
}

TEST_F(HttpTest, CancelAllEndsAFetchInFlight) {
  // A server that holds the answer until released: only the cancel ends the call. The
  // handler's state is shared, since a held handler may still run after the test body.
  struct Hold {
    std::mutex mu;
    std::condition_variable cv;
    bool arrived = false, release = false;
  };
  auto hold = std::make_shared<Hold>();
  server.server().Get("/hold", [hold](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(hold->mu);
    hold->arrived = true;
    hold->cv.notify_all();
    hold->cv.wait_for(lock, std::chrono::seconds(60), [&] { return hold->release; });
    res.set_content("late", "text/plain");
  });
  Http service;
  auto call = std::async(std::launch::async, [&] { return service.Get(server.url("/hold")); });
  {
    std::unique_lock lock(hold->mu);
    ASSERT_TRUE(hold->cv.wait_for(lock, std::chrono::seconds(20), [&] { return hold->arrived; }));
  }
  service.CancelAll();
  ASSERT_EQ(call.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(call.get(), "");
  EXPECT_EQ(service.Get(server.url("/hold")), "");  // refused from now on
  std::lock_guard lock(hold->mu);
  hold->release = true;
  hold->cv.notify_all();
}

TEST_F(HttpTest, ClientStreamsTheBodyAndReportsProgress) {
  http::Request request;
  request.url = server.url("/big");
  long seenStatus = 0;
  std::int64_t seenLength = 0;
  std::size_t received = 0;
  int chunks = 0;
  std::uint64_t lastProgress = 0;
  request.onResponse = [&](long status, std::int64_t length) {
    seenStatus = status;
    seenLength = length;
    return true;
  };
  request.onData = [&](std::string_view chunk) {
    received += chunk.size();
    ++chunks;
    return true;
  };
  request.onProgress = [&](std::uint64_t now, std::uint64_t) {
    lastProgress = now;
    return true;
  };
  http::Response response = http::Perform(request);
  EXPECT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(seenStatus, 200);
  EXPECT_EQ(seenLength, 3 << 20);
  EXPECT_EQ(received, std::size_t{3} << 20);
  EXPECT_GT(chunks, 1);
  EXPECT_EQ(response.body, "");  // streamed, not collected
  EXPECT_EQ(lastProgress, std::uint64_t{3} << 20);

  // Declining the body in onResponse stops cleanly with the status kept.
  request.url = server.url("/missing");
  request.onResponse = [](long status, std::int64_t) { return status == 200; };
  received = 0;
  response = http::Perform(request);
  EXPECT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(received, 0u);
}

TEST_F(HttpTest, CancelFlagStopsAStalledTransfer) {
  std::atomic<bool> cancel{false};
  http::Request request;
  request.url = server.url("/stall-body");
  request.limits.lowSpeedSeconds = 60;  // only the cancellation can end it early
  request.cancel = &cancel;
  request.onData = [&](std::string_view) {
    cancel = true;
    return true;
  };
  http::Response response = http::Perform(request);
  EXPECT_TRUE(response.cancelled);
  EXPECT_FALSE(response.ok());
  EXPECT_EQ(response.status, 200);
}

TEST_F(HttpTest, PostSendsBodyAndHeaders) {
  http::Request request;
  request.method = "POST";
  request.url = server.url("/echo");
  request.headers = {{"X-Test", "yes"}, {"Content-Type", "application/json"}};
  request.body = R"({"a":1})";
  http::Response response = http::Perform(request);
  EXPECT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.body, R"(yes|application/json|{"a":1})");
}

TEST_F(HttpTest, ProxyComesFromTheEnvironment) {
  ::setenv("http_proxy", server.url("").c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  const http::Response response = http::Get("http://quorvane.invalid/manifest.json", kQuick);
  ::unsetenv("http_proxy");
  EXPECT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.body, "via proxy");
  EXPECT_NE(proxiedTarget.find("quorvane.invalid"), std::string::npos) << proxiedTarget;
}

// Threads of this process that GLib's thread pools keep waiting for work.
int idlePoolThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    if (FILE* f = std::fopen((task.path() / "comm").c_str(), "r")) {
      char buffer[32] = {};
      if (std::fgets(buffer, sizeof buffer, f)) name = buffer;
      std::fclose(f);
    }
    if (name.rfind("pool", 0) == 0) ++count;
  }
  return count;
}

TEST(HttpsTest, APeerWithoutATrustedCertificateIsRefused) {
  // A local HTTPS server with a self-signed certificate, made by the openssl tool.
  const auto dir =
      std::filesystem::temp_directory_path() / ("qv-https-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
      "subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  httplib::SSLServer server(cert.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/secret", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  const http::Response response =
      http::Get("https://127.0.0.1:" + std::to_string(port) + "/secret", kQuick);
  server.stop();
  thread.join();
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(response.ok());
  EXPECT_EQ(response.body, "");
  EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;

  // The TLS handshake ran on a GLib pool thread, which then idles for a while holding the
  // thread-local state of the TLS library GIO loaded as a module. The leak checker of this
  // compiler misreads such threads' module-local storage at exit and crashes, so the idle
  // threads are ended here (none is needed any more).
  g_thread_pool_set_max_unused_threads(0);
  g_thread_pool_stop_unused_threads();
  for (int i = 0; i < 200 && idlePoolThreads() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace
}  // namespace quorvane::utils
