#pragma once
// A local HTTP server on 127.0.0.1 (any free port) for tests of code that talks to
// services outside the machine. Register handlers on server() before Start(). Handlers
// that stall on purpose wait on Stalled(), which returns when the test ends.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace quorvane::testing {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
  }
  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return server_; }

  void Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  void Stop() {
    {
      std::lock_guard lock(mu_);
      released_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }

  // Blocks a handler until the test ends (or for at most the given time).
  void Stalled(std::chrono::seconds atMost = std::chrono::seconds(30)) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, atMost, [this] { return released_; });
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
};

}  // namespace quorvane::testing
