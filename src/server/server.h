#pragma once
// The local notify server: a running instance listens on a fixed loopback port so that a
// launcher's call (a second process started with -page) can ask it to show a tool page.
// Each request to "/notify" turns into the "notify" event for the pages.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "shell/shell.h"
#include "utils/notify_port.h"

namespace quorvane::server {

// An HTTP server on 127.0.0.1 with the one route "/notify" (GET; the query member "page"
// names the page, the first value when repeated). It answers "notify success." to every
// request of that route and 404 "404 page not found" to any other path. Requests from
// web pages are refused: 405 for a method other than GET, 403 for a request with an
// Origin or Sec-Fetch-* header or a Host other than 127.0.0.1 or localhost with the
// port. Request heads are gathered without holding a worker and must arrive within a
// deadline, so slow or idle connections cannot keep launchers from being answered;
// request lines and header lines up to 8 KiB, bodies up to 64 KiB.
class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Where "notify" events go: the running shell's, handed over once it has started.
  // Until then (nullptr) a request is still answered but delivers nothing. Any thread.
  void SetEmitter(shell::Emitter* emitter);

  // Binds 127.0.0.1:port (0 picks a free port). Returns the bound port, or -1 when the
  // port cannot be bound (another instance has it).
  int Bind(int port);

  // Serves until Stop(). Returns false when nothing is bound or the server was stopped.
  bool Listen();

  // Ends Listen() (waiting for it to have started when it runs on another thread) and
  // finishes the requests in progress. Safe to call more than once.
  void Stop();

  // Connections whose request head is awaited (for tests).
  std::size_t PendingForTesting() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Binds the server to 127.0.0.1:port and serves until it is stopped. When the port is
// taken it returns false at once and reports nothing: the program runs on without a
// server.
bool Start(Server& server, int port = utils::kNotifyPort);

// The notify server on a task of its own, as the entry runs it: serving starts at once.
// When the port is taken (another instance runs), `portTaken` is told and the task
// ends. Stop (or destruction) stops the server, finishing the requests in progress;
// destruction also awaits the task.
class Background {
 public:
  explicit Background(int port, std::function<void(int port)> portTaken = {});
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  Server& server() { return server_; }
  void Stop();

 private:
  Server server_;
  std::atomic<bool> stopping_{false};
  std::thread task_;
};

// Delivers a page to the pages through the given emitter: does nothing for an empty page
// or no emitter; otherwise sends the analytics event "extension_open" with the page on a
// background task and emits "notify" with one argument, the JSON text {"page":<name>}.
void Notify(shell::Emitter* emitter, const std::string& page);

}  // namespace quorvane::server
