#pragma once
// A loopback HTTP server that slow or idle clients cannot starve.
//
// The HTTP library serves each connection on a worker thread from the moment it is
// accepted, so a few connections that send their request head slowly (or nothing at
// all) hold every worker and nobody else is answered. Here one thread gathers the
// request heads of all connections at once, with a deadline for each head, and a worker
// is taken only when a complete head has arrived. Between requests a kept-alive
// connection goes back to that thread. Parsing, routing and answering stay the
// library's.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quorvane::utils::http_front {

struct Limits {
  // Time a client has, from connecting (or from its previous answer), to send a whole
  // request head.
  std::chrono::milliseconds headDeadline{3000};
  // Time a kept-alive connection may stay idle between requests.
  std::chrono::milliseconds idleDeadline{2000};
  // Largest request head; a longer one is handed on as it is and refused by the parser.
  std::size_t maxHead = 16 * 1024;
  // Connections gathered at once; past this the one idle longest is dropped.
  std::size_t maxPending = 512;
  // Workers that answer complete requests.
  std::size_t workers = 4;
  // Requests per kept-alive connection.
  std::size_t keepAliveRequests = 100;
  // Bytes one request may read past its head (its body), and time for each read.
  std::size_t maxBodyRead = 64 * 1024;
  std::chrono::milliseconds bodyReadTimeout{5000};
  // Requests that hold their connection for long (an event stream) are answered on a
  // thread of their own instead of a worker, at most this many at once; further ones
  // are answered 503. The predicate sees the complete request head.
  std::function<bool(std::string_view head)> longLived;
  std::size_t maxLongLived = 32;
};

// The library's server with connections gathered as described above. Routes and
// handlers are registered as on httplib::Server. Call Bind, then Listen (blocking) and
// Stop from another thread.
class FrontServer : public httplib::Server {
 public:
  explicit FrontServer(Limits limits = {});
  ~FrontServer() override;
  FrontServer(const FrontServer&) = delete;
  FrontServer& operator=(const FrontServer&) = delete;

  // Binds host:port (0 picks a free port) with a listen backlog sized for bursts and
  // without SO_REUSEPORT. Returns the bound port, or -1.
  int Bind(const std::string& host, int port);

  // Serves until Stop(). Returns false when nothing is bound or the server was stopped.
  bool Listen();

  // Ends Listen() (see StopListening), closes the gathered connections and waits for the
  // workers; a server bound but not listening gives its port back. Safe to call twice.
  void Stop();

  // Ends Listen() at once, or makes a later Listen() return at once, without waiting for
  // anything: safe from any thread, a handler's included, and before Listen() has
  // started. Connections already accepted are served until Stop().
  void StopListening();

  // Closes the connection after the answer to the current request (for a handler that
  // refused it: whatever the client sent after the head is not read as a request).
  static void CloseAfterThisRequest();

  // The socket of the connection whose request the calling thread is answering (-1 on
  // other threads): a long-lived answer watches it to notice a peer that went away.
  static int CurrentSocket();

  // Connections being gathered now (for tests).
  std::size_t PendingForTesting() const;

 private:
  bool process_and_close_socket(socket_t sock) override;

  struct Gate;
  std::unique_ptr<Gate> gate_;
};

}  // namespace quorvane::utils::http_front
