// The notify server alone, for load tests: serves on 127.0.0.1 (the port given, or any
// free one) with an emitter that counts the events, prints "port N" once it listens and ends
// when its standard input closes.
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "server/server.h"
#include "shell/shell.h"

using namespace quorvane;

namespace {

// Counts the events instead of keeping them, so that the resident size stays the server's.
class CountingEmitter : public shell::Emitter {
 public:
  void Emit(const std::string&, const bridge::Json&) override { ++events; }
  std::atomic<long> events{0};
};

}  // namespace

// A plain library server with the default pool and one route: the reference figure.
int serveBare() {
  httplib::Server bare;
  bare.set_tcp_nodelay(true);
  bare.Get("/notify", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("notify success.", "text/plain; charset=utf-8");
  });
  const int port = bare.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { bare.listen_after_bind(); });
  std::printf("port %d\n", port);
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "events") {
      std::printf("events 0\n");
      std::fflush(stdout);
    }
  }
  bare.stop();
  serving.join();
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "bare") return serveBare();
  CountingEmitter counting;
  server::Server server;
  server.SetEmitter(&counting);
  const int port = server.Bind(argc > 1 ? std::atoi(argv[1]) : 0);
  if (port < 0) {
    std::fprintf(stderr, "cannot bind\n");
    return 1;
  }
  std::thread serving([&] { server.Listen(); });
  std::printf("port %d\n", port);
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "events") {
      std::printf("events %ld\n", counting.events.load());
      std::fflush(stdout);
    }
  }
  server.Stop();
  serving.join();
  return 0;
}
