/*
 * Tests that the HTTP front keeps serving while many connections sit idle or send their request
 * head slowly. Raw sockets play the difficult clients, and a regular HTTP client checks that
 * normal requests still get their answer. Front runs the server on its own thread: bind first,
 * then listen, and on the way out stop before join. The limits on head time, worker count and
 * waiting connections are set for each test so that one of them decides the outcome.
 */
#include "utils/http_front/http_front.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace quorvane::utils::http_front {
namespace {

// A socket and the result of connecting it to the loopback port (0 when connected).
std::pair<int, int> dial(int port) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return {sock, ::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address)};
}

// The caller owns the returned socket and has to close it.
int connectTo(int port) {
  auto [sock, result] = dial(port);
  EXPECT_EQ(result, 0);
  return sock;
}

class Front {
 public:
  explicit Front(Limits limits) : server(limits) {
    server.Get("/hi", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hi", "text/plain");
    });
    // Port 0 lets the system choose a free port, and Bind returns the one it got.
    port = server.Bind("127.0.0.1", 0);
    thread = std::thread([this] { server.Listen(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Front() {
    // Stop makes Listen return, without which the join would wait forever. The join is needed too,
    // since destroying a running std::thread ends the program.
    server.Stop();
    thread.join();
  }
  httplib::Result get() {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    return client.Get("/hi");
  }

  FrontServer server;
  int port = 0;
  std::thread thread;
};

TEST(FrontServer, SlowAndIdleConnectionsDoNotKeepOthersWaiting) {
  Limits limits;
  limits.headDeadline = std::chrono::seconds(60);  // they stay for the whole test
  // Far fewer workers than the 216 waiting connections: if each of those held a worker, the
  // requests below would go unanswered.
  limits.workers = 2;
  Front front(limits);

  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) idle.push_back(connectTo(front.port));
  std::vector<int> slow;
  for (int i = 0; i < 16; ++i) slow.push_back(connectTo(front.port));
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    const char* head = "GET /hi HTTP/1.1\r\nX-Slow: ";
    for (std::size_t i = 0; !done; ++i) {
      // Each round sends one more byte of the head, then repeats its last one, the space. The
      // blank line that ends a head never comes, so these connections stay unfinished.
      for (int s : slow) ::send(s, head + std::min(i, std::strlen(head) - 1), 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });

  for (int i = 0; i < 5; ++i) {
    auto res = front.get();
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->body, "hi");
  }
  // They were all still connected and waiting while the requests were answered.
  EXPECT_GE(front.server.PendingForTesting(), 216u);
  done = true;
  // Joined before the sockets are closed, so the thread does not send on descriptors that are no
  // longer its own.
  trickle.join();
  for (int s : idle) ::close(s);
  for (int s : slow) ::close(s);
}

TEST(FrontServer, AHeadThatMissesItsDeadlineIsDropped) {
  Limits limits;
  limits.headDeadline = std::chrono::milliseconds(300);
  Front front(limits);
  const int late = connectTo(front.port);
  ::send(late, "GET /hi HTTP/1.1\r\n", 18, MSG_NOSIGNAL);
  char byte;
  // A result of 0 means the peer closed the connection. The head sent has its request line but no
  // blank line, so it was still incomplete at 300 ms.
  EXPECT_EQ(::recv(late, &byte, 1, 0), 0);  // closed by the server, nothing answered
  ::close(late);
}

TEST(FrontServer, PastTheCountLimitTheLongestWaitingConnectionGoes) {
  Limits limits;
  limits.headDeadline = std::chrono::seconds(60);
  limits.maxPending = 8;
  Front front(limits);
  std::vector<int> many;
  // Nine connections against a limit of 8: the ninth pushes out many[0], the one that has waited
  // longest.
  for (int i = 0; i < 9; ++i) many.push_back(connectTo(front.port));
  char byte;
  EXPECT_EQ(::recv(many[0], &byte, 1, 0), 0);
  // A new request is still answered although the waiting places are already full.
  auto res = front.get();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "hi");
  for (int s : many) ::close(s);
}

TEST(FrontServer, StoppedBeforeServingGivesThePortBack) {
  int port = 0;
  {
    FrontServer idle;
    port = idle.Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    // Listen was never called here, so Stop alone has to release the bound socket.
    idle.Stop();
    // Nobody listens any more: a connection is refused rather than left unanswered.
    auto [sock, result] = dial(port);
    EXPECT_NE(result, 0);
    ::close(sock);
  }
  FrontServer next;
  EXPECT_EQ(next.Bind("127.0.0.1", port), port);
}

}  // namespace
}  // namespace quorvane::utils::http_front
