// Serves a folder over HTTP on 127.0.0.1 (any free port), as the update server would:
// prints "serving http://127.0.0.1:PORT" once listening and one line per request
// ("GET /path STATUS") on standard output, and runs until it is killed.
// Usage: serve_tree DIR
#include <httplib.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: serve_tree DIR\n");
    return 2;
  }
  httplib::Server server;
  if (!server.set_mount_point("/", argv[1])) {
    std::fprintf(stderr, "serve_tree: cannot serve %s\n", argv[1]);
    return 1;
  }
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::printf("%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
    std::fflush(stdout);
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::printf("serving http://127.0.0.1:%d\n", port);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
