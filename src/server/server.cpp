#include "server/server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <utility>

#include "bridge/json.h"
#include "trace/trace.h"
#include "utils/http_front/http_front.h"

namespace quorvane::server {

namespace {

using utils::http_front::FrontServer;

constexpr std::size_t kMaxBody = 64 * 1024;
constexpr const char* kTextType = "text/plain; charset=utf-8";

// Launchers send plain GET requests. A browser adds Origin or Sec-Fetch-* headers to
// what a web page sends, and a page reached through a foreign name carries that name as
// Host: such requests are refused, so that no web site can switch the window's page.
bool fromBrowser(const httplib::Request& request) {
  for (const auto& [name, value] : request.headers) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (lower == "origin" || lower.rfind("sec-fetch-", 0) == 0) return true;
  }
  return false;
}

bool loopbackHost(const httplib::Request& request, int port) {
  if (!request.has_header("Host")) return true;  // plain HTTP/1.0 clients send none
  std::string host = request.get_header_value("Host");
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  const std::string suffix = ":" + std::to_string(port);
  return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

const char* errorText(int status) {
  switch (status) {
    case 403:
      return "forbidden";
    case 404:
      return "404 page not found";
    case 405:
      return "method not allowed";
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

}  // namespace

struct Server::Impl {
  FrontServer http{[] {
    utils::http_front::Limits limits;
    limits.maxBodyRead = kMaxBody;
    return limits;
  }()};
  std::atomic<int> port{0};
  bool bound = false;
  std::atomic<bool> listenStarted{false};
  std::atomic<bool> listenEnded{false};
  std::atomic<bool> stopped{false};
  std::atomic<shell::Emitter*> emitter{nullptr};
};

Server::Server() : impl_(std::make_unique<Impl>()) {
  auto& http = impl_->http;
  http.set_payload_max_length(kMaxBody);
  http.set_pre_routing_handler(
      [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
        using httplib::Server;
        if (request.method != "GET") {
          response.status = 405;
          response.set_header("Allow", "GET");
        } else if (fromBrowser(request) || !loopbackHost(request, impl->port)) {
          response.status = 403;
        } else {
          return Server::HandlerResponse::Unhandled;
        }
        // Whatever follows the refused head (a body) is not read as a further request.
        FrontServer::CloseAfterThisRequest();
        return Server::HandlerResponse::Handled;
      });
  http.Get("/notify",
           [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
             // The first value when the member is repeated; absent means empty.
             const std::string page = request.get_param_value("page");
             if (shell::Emitter* emitter = impl->emitter.load(std::memory_order_acquire))
               Notify(emitter, page);
             response.set_content("notify success.", kTextType);
           });
  http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    response.set_content(errorText(response.status), kTextType);
  });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                std::exception_ptr) { response.status = 500; });
}

Server::~Server() { Stop(); }

void Server::SetEmitter(shell::Emitter* emitter) {
  impl_->emitter.store(emitter, std::memory_order_release);
}

int Server::Bind(int port) {
  if (impl_->bound || impl_->stopped) return -1;
  const int bound = impl_->http.Bind("127.0.0.1", port);
  impl_->bound = bound > 0;
  impl_->port = bound;
  return impl_->bound ? bound : -1;
}

bool Server::Listen() {
  if (!impl_->bound || impl_->listenStarted.exchange(true)) return false;
  // Stop() sets its flag before it looks at listenStarted, so one of the two sees the other.
  if (impl_->stopped) {
    impl_->http.Stop();
    impl_->listenEnded = true;
    return false;
  }
  const bool served = impl_->http.Listen();
  impl_->listenEnded = true;
  return served && !impl_->stopped;
}

void Server::Stop() {
  if (impl_->stopped.exchange(true)) return;
  if (impl_->listenStarted) {
    // The library only stops a server whose loop has begun; wait for that moment.
    while (!impl_->http.is_running() && !impl_->listenEnded) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    impl_->http.stop();
    while (!impl_->listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_->http.Stop();
}

std::size_t Server::PendingForTesting() const { return impl_->http.PendingForTesting(); }

bool Start(Server& server, int port) {
  if (server.Bind(port) < 0) return false;
  return server.Listen();
}

Background::Background(int port, std::function<void(int port)> portTaken)
    : task_([this, port, portTaken = std::move(portTaken)] {
        if (server_.Bind(port) >= 0) {
          server_.Listen();
        } else if (!stopping_ && portTaken) {
          portTaken(port);
        }
      }) {}

Background::~Background() {
  Stop();
  task_.join();
}

void Background::Stop() {
  stopping_ = true;
  server_.Stop();
}

void Notify(shell::Emitter* emitter, const std::string& page) {
  if (emitter == nullptr || page.empty()) return;
  // Only queued: the analytics client sends it in the background.
  bridge::Json properties = bridge::Json::object();
  properties["page"] = page;
  trace::Event("extension_open", properties);
  bridge::Json payload = bridge::Json::object();
  payload["page"] = page;
  emitter->Emit("notify", bridge::Json::array({bridge::Dump(payload)}));
}

}  // namespace quorvane::server
