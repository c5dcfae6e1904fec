#include "server/server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge/json.h"
#include "shell/context.h"
#include "trace/trace.h"

namespace quorvane::server {

namespace {

constexpr std::size_t kWorkers = 8;
// Accepted connections waiting for a worker. When the queue is full the accepting thread
// waits, so further connections stay in the kernel's backlog instead of piling up here.
constexpr std::size_t kQueueCapacity = 64;
constexpr int kBacklog = 128;
constexpr std::size_t kMaxBody = 64 * 1024;
constexpr std::size_t kKeepAliveRequests = 100;
constexpr time_t kKeepAliveSeconds = 1;
constexpr time_t kIoTimeoutSeconds = 5;

// Bytes one request may take from the connection (request line, headers and body). The
// library checks the lengths of the request line and of each header line only after it has
// read them, and neither the number of header lines; past this budget the connection is
// dropped, so no request can make the server hold more than this.
constexpr std::size_t kRequestBudget = 128 * 1024;

constexpr const char* kTextType = "text/plain; charset=utf-8";

// The connection stream given to the library's request processing: buffered socket reads
// that stop once the current request has used up its byte budget.
class LimitedStream final : public httplib::Stream {
 public:
  LimitedStream(socket_t sock, time_t readSeconds, time_t writeSeconds)
      : sock_(sock),
        readMillis_(static_cast<int>(readSeconds * 1000)),
        writeMillis_(static_cast<int>(writeSeconds * 1000)) {}

  void StartRequest() { budget_ = kRequestBudget; }
  bool Buffered() const { return begin_ < end_; }

  bool is_readable() const override { return Buffered() || wait(POLLIN, readMillis_); }
  bool is_writable() const override { return wait(POLLOUT, writeMillis_); }

  ssize_t read(char* ptr, size_t size) override {
    if (!Buffered()) {
      if (budget_ == 0 || !wait(POLLIN, readMillis_)) return -1;
      ssize_t received;
      do {
        received = ::recv(sock_, buffer_, std::min(sizeof buffer_, budget_), 0);
      } while (received < 0 && errno == EINTR);
      if (received <= 0) return received;
      budget_ -= static_cast<std::size_t>(received);
      begin_ = 0;
      end_ = static_cast<std::size_t>(received);
    }
    const std::size_t count = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
      sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    address(::getpeername, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    address(::getsockname, ip, port);
  }
  socket_t socket() const override { return sock_; }

  // Waits up to millis for the socket to become ready for events.
  bool wait(short events, int millis) const {
    pollfd entry{sock_, events, 0};
    int ready;
    do {
      ready = ::poll(&entry, 1, millis);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
  }

 private:
  void address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    ip.clear();
    port = 0;
    if (query(sock_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
      ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      port = ntohs(in->sin_port);
    } else if (storage.ss_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
      ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
      port = ntohs(in6->sin6_port);
    }
    ip = text;
  }

  socket_t sock_;
  int readMillis_;
  int writeMillis_;
  std::size_t budget_ = kRequestBudget;
  char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// A fixed pool of workers fed from a bounded queue (the library's own pool queues
// without limit).
class BoundedPool : public httplib::TaskQueue {
 public:
  BoundedPool(std::size_t workers, std::size_t capacity, std::atomic<std::size_t>& waiting)
      : capacity_(capacity), waiting_(waiting) {
    threads_.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  }

  void enqueue(std::function<void()> job) override {
    {
      std::unique_lock lock(mutex_);
      space_.wait(lock, [this] { return jobs_.size() < capacity_ || shutdown_; });
      jobs_.push_back(std::move(job));
      waiting_ = jobs_.size();
    }
    ready_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      shutdown_ = true;
    }
    ready_.notify_all();
    space_.notify_all();
    for (auto& thread : threads_) thread.join();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
        // Queued connections are still served after shutdown: each job closes its socket.
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        waiting_ = jobs_.size();
      }
      space_.notify_one();
      job();
    }
  }

  const std::size_t capacity_;
  std::atomic<std::size_t>& waiting_;
  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> jobs_;
  bool shutdown_ = false;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable space_;
};

// The library's server with connections read through LimitedStream; the keep-alive loop
// follows the library's own (a bounded number of requests, a bounded idle wait, and an
// end as soon as the server stops).
class LimitedServer final : public httplib::Server {
 public:
  LimitedServer() {
    new_task_queue = [this] { return new BoundedPool(kWorkers, kQueueCapacity, waiting_); };
  }

  // Raises the listening socket's backlog above the library's built-in 5, so that a
  // burst of connections waits in the kernel instead of being retried a second later.
  void WidenBacklog() {
    const socket_t sock = svr_sock_;
    if (sock != INVALID_SOCKET) ::listen(sock, kBacklog);
  }

  // Closes the bound socket of a server that will not listen.
  void Release() {
    const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
    if (sock != INVALID_SOCKET) ::close(sock);
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    // Headers and body leave in separate writes: without this the body waits for the
    // client's delayed acknowledgement on a kept-alive connection.
    const int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    LimitedStream stream(sock, read_timeout_sec_, write_timeout_sec_);
    bool ok = false;
    for (std::size_t left = keep_alive_max_count_;
         left > 0 && waitForRequest(stream, left == keep_alive_max_count_); --left) {
      stream.StartRequest();
      bool closed = false;
      ok = process_request(stream, left == 1, closed, nullptr);
      if (!ok || closed) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  // Waits for a request on a connection, in short slices so that a stopping server does
  // not wait out the time. The first request gets the read timeout; an idle kept-alive
  // connection gets the keep-alive time, and gives its worker up soon when other
  // connections are waiting for one.
  bool waitForRequest(const LimitedStream& stream, bool first) const {
    if (stream.Buffered()) return true;
    constexpr int kSliceMillis = 10, kGraceMillis = 20;
    const time_t limit = (first ? read_timeout_sec_ : keep_alive_timeout_sec_) * 1000;
    for (time_t waited = 0; waited < limit; waited += kSliceMillis) {
      if (svr_sock_ == INVALID_SOCKET) return false;
      if (stream.wait(POLLIN, kSliceMillis)) return svr_sock_ != INVALID_SOCKET;
      if (!first && waited >= kGraceMillis && waiting_ > 0) return false;
    }
    return false;
  }

  std::atomic<std::size_t> waiting_{0};
};

const char* errorText(int status) {
  switch (status) {
    case 404:
      return "404 page not found";
    case 413:
      return "request body too large";
    case 414:
      return "request line too long";
    case 500:
      return "internal error";
    default:
      return "bad request";
  }
}

void handleNotify(const httplib::Request& request, httplib::Response& response) {
  // The first value when the member is repeated; absent means empty.
  const std::string page = request.get_param_value("page");
  if (shell::Shell* shell = shell::Context()) Notify(shell, page);
  response.set_content("notify success.", kTextType);
}

}  // namespace

struct Server::Impl {
  LimitedServer http;
  bool bound = false;
  std::atomic<bool> listenStarted{false};
  std::atomic<bool> listenEnded{false};
  std::atomic<bool> stopped{false};
};

Server::Server() : impl_(std::make_unique<Impl>()) {
  auto& http = impl_->http;
  // Address reuse only: the library's default also sets SO_REUSEPORT, which would let a
  // second instance listen on the same port and take part of the requests.
  http.set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_payload_max_length(kMaxBody);
  http.set_keep_alive_max_count(kKeepAliveRequests);
  http.set_keep_alive_timeout(kKeepAliveSeconds);
  http.set_read_timeout(kIoTimeoutSeconds);
  http.set_write_timeout(kIoTimeoutSeconds);
  for (const auto& route :
       {&httplib::Server::Get, &httplib::Server::Delete, &httplib::Server::Options}) {
    (http.*route)("/notify", handleNotify);
  }
  // Post, Put and Patch are overloaded (with and without a content reader); take the
  // plain form, which reads the (bounded) body before the handler runs.
  using PlainRoute =
      httplib::Server& (httplib::Server::*)(const std::string&, httplib::Server::Handler);
  for (PlainRoute route : {static_cast<PlainRoute>(&httplib::Server::Post),
                           static_cast<PlainRoute>(&httplib::Server::Put),
                           static_cast<PlainRoute>(&httplib::Server::Patch)}) {
    (http.*route)("/notify", handleNotify);
  }
  http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    response.set_content(errorText(response.status), kTextType);
  });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                std::exception_ptr) { response.status = 500; });
}

Server::~Server() { Stop(); }

int Server::Bind(int port) {
  if (impl_->bound || impl_->stopped) return -1;
  int bound = -1;
  if (port == 0) {
    bound = impl_->http.bind_to_any_port("127.0.0.1");
  } else if (impl_->http.bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  impl_->bound = bound > 0;
  if (impl_->bound) impl_->http.WidenBacklog();
  return impl_->bound ? bound : -1;
}

bool Server::Listen() {
  if (!impl_->bound || impl_->listenStarted.exchange(true)) return false;
  // Stop() sets its flag before it looks at listenStarted, so one of the two sees the other.
  if (impl_->stopped) {
    impl_->http.Release();
    impl_->listenEnded = true;
    return false;
  }
  const bool served = impl_->http.listen_after_bind();
  impl_->listenEnded = true;
  return served && !impl_->stopped;
}

void Server::Stop() {
  if (impl_->stopped.exchange(true)) return;
  if (!impl_->listenStarted) {
    impl_->http.Release();
    return;
  }
  // The library only stops a server whose loop has begun; wait for that moment.
  while (!impl_->http.is_running() && !impl_->listenEnded) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_->http.stop();
  while (!impl_->listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool Start(int port) {
  Server server;
  if (server.Bind(port) < 0) return false;
  return server.Listen();
}

void Notify(shell::Shell* shell, const std::string& page) {
  if (shell == nullptr || page.empty()) return;
  try {
    std::thread([page] {
      bridge::Json properties = bridge::Json::object();
      properties["page"] = page;
      trace::Event("extension_open", properties);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the analytics event is dropped, the page is still delivered.
  }
  bridge::Json payload = bridge::Json::object();
  payload["page"] = page;
  shell->Emit("notify", bridge::Json::array({bridge::Dump(payload)}));
}

}  // namespace quorvane::server
