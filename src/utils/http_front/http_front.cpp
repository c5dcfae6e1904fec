#include "utils/http_front/http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvane::utils::http_front {
namespace {

using Clock = std::chrono::steady_clock;

thread_local bool closeAfterRequest = false;
thread_local int currentSocket = -1;

// A connection between requests: its socket and what it sent that is not used yet.
struct Connection {
  int fd = -1;
  std::string buffer;
  std::size_t served = 0;
  Clock::time_point since;     // when it began to wait for this head
  Clock::time_point deadline;  // when the head must be complete
};

bool headComplete(const std::string& buffer) {
  return buffer.find("\r\n\r\n") != std::string::npos || buffer.find("\n\n") != std::string::npos;
}

void closeSocket(int fd) {
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

bool waitFor(int fd, short events, int millis) {
  pollfd entry{fd, events, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, millis);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

// The stream the library parses a request from: first the bytes gathered with the head,
// then (for a body) the socket, within a byte budget and a time limit for each read.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(Connection& connection, const Limits& limits)
      : c_(connection), limits_(limits) {}

  void StartRequest() { budget_ = limits_.maxBodyRead; }
  // Drops the bytes the last request used.
  void Consume() {
    c_.buffer.erase(0, offset_);
    offset_ = 0;
  }
  bool Buffered() const { return offset_ < c_.buffer.size(); }
  std::string_view Rest() const { return std::string_view(c_.buffer).substr(offset_); }

  bool is_readable() const override { return Buffered() || waitFor(c_.fd, POLLIN, millis()); }
  bool is_writable() const override { return waitFor(c_.fd, POLLOUT, millis()); }

  ssize_t read(char* ptr, size_t size) override {
    if (Buffered()) {
      const std::size_t count = std::min(size, c_.buffer.size() - offset_);
      std::memcpy(ptr, c_.buffer.data() + offset_, count);
      offset_ += count;
      return static_cast<ssize_t>(count);
    }
    if (budget_ == 0) return -1;
    for (;;) {
      ssize_t received = ::recv(c_.fd, ptr, std::min(size, budget_), 0);
      if (received > 0) {
        budget_ -= static_cast<std::size_t>(received);
        return received;
      }
      if (received == 0) return 0;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      if (!waitFor(c_.fd, POLLIN, millis())) return -1;
    }
  }

  ssize_t write(const char* ptr, size_t size) override {
    for (;;) {
      ssize_t sent = ::send(c_.fd, ptr, size, MSG_NOSIGNAL);
      if (sent >= 0) return sent;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      if (!waitFor(c_.fd, POLLOUT, millis())) return -1;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    address(::getpeername, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    address(::getsockname, ip, port);
  }
  socket_t socket() const override { return c_.fd; }

 private:
  int millis() const { return static_cast<int>(limits_.bodyReadTimeout.count()); }

  void address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    ip.clear();
    port = 0;
    if (query(c_.fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return;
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

  Connection& c_;
  const Limits& limits_;
  std::size_t offset_ = 0;
  std::size_t budget_ = 0;
};

}  // namespace

struct FrontServer::Gate {
  Gate(FrontServer& server, Limits limits) : server(server), limits(limits) {
    wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    gatherer = std::thread([this] { gather(); });
    for (std::size_t i = 0; i < std::max<std::size_t>(1, limits.workers); ++i) {
      workers.emplace_back([this] { work(); });
    }
  }

  ~Gate() { Stop(); }

  void Stop() {
    {
      std::lock_guard lock(mu);
      if (stopped) return;
      stopped = true;
    }
    signal();
    ready.notify_all();
    if (gatherer.joinable()) gatherer.join();
    for (auto& worker : workers) worker.join();
    std::unique_lock lock(mu);
    // Long-lived answers end when their handlers see the server stopping (the owner
    // closes its event streams first).
    longLivedEnded.wait(lock, [this] { return longLived == 0; });
    for (auto& c : inbox) closeSocket(c.fd);
    for (auto& c : jobs) closeSocket(c.fd);
    inbox.clear();
    jobs.clear();
    ::close(wake);
  }

  // Hands a connection to the gathering thread (a new one, or one between requests).
  void Add(Connection c) {
    {
      std::lock_guard lock(mu);
      if (stopped) {
        closeSocket(c.fd);
        return;
      }
      inbox.push_back(std::move(c));
    }
    signal();
  }

  void signal() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
  }

  void dispatch(Connection c) {
    if (limits.longLived && headComplete(c.buffer) && limits.longLived(c.buffer)) {
      std::unique_lock lock(mu);
      if (longLived >= limits.maxLongLived) {
        lock.unlock();
        static constexpr char kBusy[] =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        [[maybe_unused]] ssize_t n = ::send(c.fd, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL);
        closeSocket(c.fd);
        return;
      }
      ++longLived;
      lock.unlock();
      std::thread([this, c = std::move(c)]() mutable {
        serve(c);
        closeSocket(c.fd);
        std::lock_guard done(mu);
        --longLived;
        longLivedEnded.notify_all();
      }).detach();
      return;
    }
    {
      std::lock_guard lock(mu);
      jobs.push_back(std::move(c));
    }
    ready.notify_one();
  }

  // The gathering thread: reads the heads of all waiting connections as they arrive.
  void gather() {
    std::vector<Connection> pending;
    std::vector<pollfd> polled;
    for (;;) {
      std::vector<Connection> arrived;
      {
        std::lock_guard lock(mu);
        if (stopped) break;
        arrived.swap(inbox);
        gathering = pending.size() + arrived.size();
      }
      const auto now = Clock::now();
      for (auto& c : arrived) {
        c.since = now;
        c.deadline =
            now + (c.buffer.empty() && c.served > 0 ? limits.idleDeadline : limits.headDeadline);
        pending.push_back(std::move(c));
      }
      // Past the limit the connection that has waited longest goes: a client that
      // just connected is never the one dropped.
      while (pending.size() > limits.maxPending) {
        auto oldest =
            std::min_element(pending.begin(), pending.end(),
                             [](const auto& a, const auto& b) { return a.since < b.since; });
        closeSocket(oldest->fd);
        pending.erase(oldest);
      }

      polled.assign(1, pollfd{wake, POLLIN, 0});
      auto next = now + std::chrono::seconds(1);
      for (const auto& c : pending) {
        polled.push_back(pollfd{c.fd, POLLIN, 0});
        next = std::min(next, c.deadline);
      }
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
      int ready;
      do {
        ready =
            ::poll(polled.data(), polled.size(), static_cast<int>(std::max<long long>(0, wait)));
      } while (ready < 0 && errno == EINTR);
      if (polled[0].revents & POLLIN) {
        std::uint64_t count;
        [[maybe_unused]] ssize_t n = ::read(wake, &count, sizeof count);
      }

      const auto after = Clock::now();
      std::vector<Connection> kept;
      kept.reserve(pending.size());
      for (std::size_t i = 0; i < pending.size(); ++i) {
        Connection& c = pending[i];
        bool closed = false;
        if (polled[i + 1].revents != 0) closed = !readAvailable(c);
        if (!closed && (headComplete(c.buffer) || c.buffer.size() >= limits.maxHead)) {
          dispatch(std::move(c));
        } else if (closed || after >= c.deadline) {
          closeSocket(c.fd);
        } else {
          kept.push_back(std::move(c));
        }
      }
      pending.swap(kept);
    }
    for (auto& c : pending) closeSocket(c.fd);
  }

  // Reads what the socket holds, up to the head limit. False when the connection ended
  // without a complete head.
  bool readAvailable(Connection& c) const {
    char chunk[4096];
    while (c.buffer.size() < limits.maxHead) {
      const std::size_t room = std::min(sizeof chunk, limits.maxHead - c.buffer.size());
      const ssize_t n = ::recv(c.fd, chunk, room, 0);
      if (n > 0) {
        c.buffer.append(chunk, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      return headComplete(c.buffer);  // the peer is done; a whole head is still answered
    }
    return true;
  }

  void work() {
    for (;;) {
      Connection c;
      {
        std::unique_lock lock(mu);
        ready.wait(lock, [this] { return !jobs.empty() || stopped; });
        if (stopped) return;
        c = std::move(jobs.front());
        jobs.pop_front();
      }
      if (serve(c)) {
        Add(std::move(c));
      } else {
        closeSocket(c.fd);
      }
    }
  }

  // Answers the requests whose heads are complete. True when the connection stays open
  // for another request.
  bool serve(Connection& c) {
    ConnectionStream stream(c, limits);
    bool first = true;
    while (first || headComplete(std::string(stream.Rest()))) {
      first = false;
      stream.StartRequest();
      closeAfterRequest = false;
      const bool last = c.served + 1 >= limits.keepAliveRequests;
      bool connectionClosed = false;
      currentSocket = c.fd;
      const bool ok = server.process_request(stream, last, connectionClosed, nullptr);
      currentSocket = -1;
      ++c.served;
      stream.Consume();
      if (!ok || connectionClosed || last || closeAfterRequest) return false;
      {
        std::lock_guard lock(mu);
        if (stopped) return false;
      }
    }
    return true;
  }

  FrontServer& server;
  const Limits limits;
  int wake = -1;
  std::mutex mu;
  std::condition_variable ready;
  std::vector<Connection> inbox;
  std::deque<Connection> jobs;
  std::size_t gathering = 0;
  std::size_t longLived = 0;
  std::condition_variable longLivedEnded;
  bool stopped = false;
  std::thread gatherer;
  std::vector<std::thread> workers;
};

FrontServer::FrontServer(Limits limits) : gate_(std::make_unique<Gate>(*this, limits)) {
  // Address reuse only: the library's default also sets SO_REUSEPORT, which would let a
  // second process listen on the same port and take part of the requests.
  set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Accepting only hands the socket on, so one thread is enough for that.
  new_task_queue = [] { return new httplib::ThreadPool(1); };
  set_keep_alive_max_count(limits.keepAliveRequests);
  set_read_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits.bodyReadTimeout).count());
  set_write_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits.bodyReadTimeout).count());
}

FrontServer::~FrontServer() { Stop(); }

int FrontServer::Bind(const std::string& host, int port) {
  int bound = -1;
  if (port == 0) {
    bound = bind_to_any_port(host);
  } else if (bind_to_port(host, port)) {
    bound = port;
  }
  if (bound <= 0) return -1;
  // The library listens with a backlog of 5; a burst of connections would then be
  // refused or retried a second later.
  ::listen(svr_sock_, SOMAXCONN);
  return bound;
}

bool FrontServer::Listen() {
  if (svr_sock_ == INVALID_SOCKET) return false;
  return listen_after_bind();
}

void FrontServer::StopListening() {
  // The listening socket goes whether or not the loop runs yet: a loop that starts later
  // finds none and returns, one that waits in accept() is woken by the shutdown.
  if (const socket_t sock = svr_sock_.exchange(INVALID_SOCKET); sock != INVALID_SOCKET) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
  }
}

void FrontServer::Stop() {
  // Also when bound but never served: the library closes its socket only from a running
  // loop, and a listening socket left open would take connections that nobody answers.
  StopListening();
  gate_->Stop();
}

void FrontServer::CloseAfterThisRequest() { closeAfterRequest = true; }

int FrontServer::CurrentSocket() { return currentSocket; }

std::size_t FrontServer::PendingForTesting() const {
  std::lock_guard lock(gate_->mu);
  return gate_->gathering;
}

bool FrontServer::process_and_close_socket(socket_t sock) {
  const int flags = ::fcntl(sock, F_GETFL);
  ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
  // Headers and body leave in separate writes: without this the body waits for the
  // client's delayed acknowledgement on a kept-alive connection.
  const int yes = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  Connection c;
  c.fd = sock;
  gate_->Add(std::move(c));
  return true;
}

}  // namespace quorvane::utils::http_front
