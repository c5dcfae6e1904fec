#include "shell/browser_shell.h"

#include <httplib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "utils/http_front/http_front.h"

namespace quorvane::shell {
namespace {

using bridge::Json;
using namespace std::chrono_literals;

// The largest call a page sends: a large text for the cipher, or a file's bytes for
// WriteBytes as base64 text (a 64 MB picture; the older list of numbers took about four
// bytes of JSON per byte). A bigger body is refused without being held in memory.
constexpr std::size_t kMaxCallBody = 256u * 1024u * 1024u;

// How long a clipboard request waits for the page: long enough for the user to answer
// the browser's permission prompt.
constexpr std::chrono::milliseconds kClipboardWait = std::chrono::minutes(2);

// The same policy as the meta tag of index.html, also sent as a header: it then holds
// for every page of the bundle, and before any markup is parsed.
constexpr const char* kContentPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; worker-src 'self' blob:; "
    "connect-src 'self'; object-src 'none'; base-uri 'self'; form-action 'none'";

// The policy a page document declares in its meta tag, so that the header never allows
// less than the document itself (which may name the configured rate service); the fixed
// policy above when the document declares none.
std::string documentPolicy(std::string_view html) {
  const auto tag = html.find("http-equiv=\"Content-Security-Policy\"");
  if (tag == std::string_view::npos) return kContentPolicy;
  const auto end = html.find('>', tag);
  const auto start = html.find("content=\"", tag);
  if (start == std::string_view::npos || start > end) return kContentPolicy;
  const auto from = start + 9;
  const auto to = html.find('"', from);
  if (to == std::string_view::npos || to > end) return kContentPolicy;
  return std::string(html.substr(from, to - from));
}

utils::http_front::Limits serverLimits() {
  utils::http_front::Limits limits;
  // Calls may wait long (a dialog answered by the page, a git count); each holds a worker.
  limits.workers = 64;
  limits.keepAliveRequests = 100000;
  limits.idleDeadline = std::chrono::minutes(5);  // a page keeps its connection
  limits.maxBodyRead = kMaxCallBody;
  // Event streams stay open for the page's life: threads of their own, not workers.
  limits.longLived = [](std::string_view head) {
    return head.rfind("GET /_bridge/events", 0) == 0;
  };
  return limits;
}

std::string randomToken() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += hex[rd() & 15u];
  return token;
}

// One connected page's event stream. Its writer waits on the wake descriptor and the
// connection's socket together, so that it notices at once both an event to send and a
// page that went away (which frees the stream's place for the next page).
struct Subscriber {
  Subscriber() : wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Subscriber() {
    if (wake >= 0) ::close(wake);
  }
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  void Wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
  }

  std::mutex mu;
  std::deque<std::string> queue;
  bool closed = false;
  const int wake;
};

// What a call's request waits for: its reply, or the shell stopping (a call that never
// returns must not hold the server's shutdown).
struct CallWaits {
  std::mutex mu;
  std::condition_variable cv;
  bool stopping = false;
};

class BrowserShell final : public Shell {
 public:
  BrowserShell(AssetLookup assets, AssetLookup ownerAssets, Environment env, std::string listen,
               Announce announce)
      : assets_(std::move(assets)),
        ownerAssets_(std::move(ownerAssets)),
        env_(std::move(env)),
        token_(randomToken()),
        announce_(std::move(announce)) {
    auto colon = listen.rfind(':');
    std::string host = colon == std::string::npos ? listen : listen.substr(0, colon);
    if (colon != std::string::npos) {
      try {
        port_ = std::stoi(listen.substr(colon + 1));
      } catch (const std::exception&) {
        port_ = 0;
      }
    }
    if (port_ < 0 || port_ > 65535) port_ = 0;
    // The bridge reaches files and settings; it must never face the network.
    if (host != "127.0.0.1" && host != "localhost") {
      std::cerr << "browser shell: listening on 127.0.0.1 instead of " << host << std::endl;
    }
  }

  std::string Run(const WindowOptions& /*options*/, const Hooks& hooks,
                  bridge::Port& bridge) override {
    hooks_ = hooks;
    bridge_ = &bridge;
    bridge.SetReady([this] {
      if (hooks_.onDomReady) hooks_.onDomReady(*this);
    });
    // Dialogs are drawn by the page, which answers them with this call.
    bridge.AddShellMethod("runtime.Dialog.Answer", [this](const Json& args) {
      answerDialog(args);
      return Json();
    });
    // So is the clipboard: the user's clipboard is the browser's, which only the page
    // reaches.
    bridge.AddShellMethod("runtime.Clipboard.Answer", [this](const Json& args) {
      answerDialog(args);
      return Json();
    });
    server_.set_payload_max_length(kMaxCallBody);
    // Refusals come before any body is read: a request with a foreign Host, or a call
    // without the token in its header, costs the server its head only.
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      const bool call = req.path == "/_bridge/call";
      if (!hostAllowed(req) || (call && !tokenOk(req, false))) {
        res.status = 403;
        res.set_content("forbidden", "text/plain");
        utils::http_front::FrontServer::CloseAfterThisRequest();
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Post("/_bridge/call", [this](const httplib::Request& req, httplib::Response& res) {
      handleCall(req, res);
    });
    server_.Get("/_bridge/events", [this](const httplib::Request& req, httplib::Response& res) {
      handleEvents(req, res);
    });
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      serveAsset(req, res);
    });

    const int port = server_.Bind("127.0.0.1", port_);
    if (port < 0) return "cannot listen on 127.0.0.1:" + std::to_string(port_);
    boundPort_ = port;
    if (hooks_.startUp) hooks_.startUp(*this);
    const std::string line =
        "serving http://127.0.0.1:" + std::to_string(port) + "/?token=" + token_;
    if (announce_) {
      announce_(line);
    } else {
      std::cout << line << std::endl;
    }
    // A quit asked for before this point (a signal during start-up) ends the run here;
    // one asked for from now on closes the listening socket, which ends Listen.
    if (!quitting_) server_.Listen();
    closeSubscribers();
    cancelDialogs();
    // The hook cancels long calls in flight. A call still running after it no longer
    // holds its request: the server's workers can then stop.
    if (hooks_.onShutdown) hooks_.onShutdown(*this);
    {
      std::lock_guard lock(calls_->mu);
      calls_->stopping = true;
    }
    calls_->cv.notify_all();
    server_.Stop();
    return "";
  }

  void Emit(const std::string& name, const Json& args) override {
    if (!bridge_) return;
    std::string payload = bridge_->EventText(name, args);
    std::lock_guard lock(subsMu_);
    // Between a page's load and its event stream's connection (or across a reload) no
    // page listens: the events wait for the next one instead of being lost, as a dialog
    // asked of the page or the page a launcher requested would be.
    if (subs_.empty()) {
      if (backlog_.size() >= kMaxWaitingEvents) backlog_.pop_front();
      backlog_.push_back(std::move(payload));
      return;
    }
    for (const auto& sub : subs_) {
      std::lock_guard subLock(sub->mu);
      if (sub->queue.size() < 10000) sub->queue.push_back(payload);
      sub->Wake();
    }
  }

  DialogResult OpenDirectoryDialog(const DialogOptions& o) override {
    return askPage("directory", o);
  }
  DialogResult OpenFileDialog(const DialogOptions& o) override { return askPage("open", o); }
  DialogResult SaveFileDialog(const DialogOptions& o) override { return askPage("save", o); }
  void MessageDialog(const std::string& title, const std::string& message) override {
    DialogOptions o;
    o.title = title;
    o.defaultFilename = message;
    (void)askPage("message", o);  // the page's answer to a message carries nothing
  }

  // From any thread, at any time: before Run, during its start-up, or from a call.
  void Quit() override {
    quitting_ = true;
    server_.StopListening();
  }
  Environment Env() const override { return env_; }
  void LogDebug(const std::string& line) override {
    std::lock_guard lock(logMu_);
    std::cout << "DEB | " << line << std::endl;
  }

  // A browser page manages its own window; these have nothing to act on.
  void SetAlwaysOnTop(bool) override {}
  void Minimise() override {}
  void ToggleMaximise() override {}
  void Show() override {}
  void StartDrag() override {}
  void OpenUrl(const std::string& url) override { LogDebug("open url " + url); }

  // The clipboard is the browser's: the page reads or writes it (asking the browser's
  // permission) and answers. A page that cannot (no clipboard, permission refused, no
  // page connected) gives an empty text or a failed write; the page tells the user why.
  std::string ClipboardGetText() override {
    return ask("_clipboard", Json{{"kind", "read"}}, kClipboardWait, unanswered())
        .value_or(std::string());
  }
  bool ClipboardSetText(const std::string& text) override {
    return ask("_clipboard", Json{{"kind", "write"}, {"text", text}}, kClipboardWait, unanswered())
        .has_value();
  }

 private:
  bool hostAllowed(const httplib::Request& req) const {
    std::string host = req.get_header_value("Host");
    const std::string port = ":" + std::to_string(boundPort_);
    return host == "127.0.0.1" + port || host == "localhost" + port;
  }

  // Calls carry the token in their header only; the query form is for the event stream,
  // whose browser interface cannot set headers (and a token in an address is easier to
  // leak).
  bool tokenOk(const httplib::Request& req, bool queryAllowed) const {
    std::string given = req.get_header_value("X-Bridge-Token");
    if (queryAllowed && given.empty() && req.has_param("token"))
      given = req.get_param_value("token");
    if (given.size() != token_.size()) return false;
    unsigned diff = 0;  // constant time: the token is the only secret here
    for (std::size_t i = 0; i < given.size(); ++i)
      diff |= static_cast<unsigned>(given[i] ^ token_[i]);
    return diff == 0;
  }

  static void forbid(httplib::Response& res) {
    res.status = 403;
    res.set_content("forbidden", "text/plain");
  }

  // The request's worker waits for the reply; the call itself runs on the bridge's pool.
  void handleCall(const httplib::Request& req, httplib::Response& res) {
    if (!tokenOk(req, false)) return forbid(res);
    // The reply may come after this request has given up (the shell stopping): it then
    // lands in state that outlives both.
    auto reply = std::make_shared<std::optional<std::string>>();
    auto calls = calls_;
    // The body is handed over rather than copied (it may be a file's bytes); the server
    // owns the request and reads nothing of it after the handler.
    bridge_->Submit(std::move(const_cast<httplib::Request&>(req).body),
                    [calls, reply](std::string text) {
                      {
                        std::lock_guard lock(calls->mu);
                        *reply = std::move(text);
                      }
                      calls->cv.notify_all();
                    });
    std::string text;
    {
      std::unique_lock lock(calls->mu);
      calls->cv.wait(lock, [&] { return reply->has_value() || calls->stopping; });
      if (!reply->has_value()) {
        res.status = 503;
        res.set_content("the program is quitting", "text/plain");
        return;
      }
      text = std::move(**reply);
    }
    res.set_header("Cache-Control", "no-store");
    // Sent from the reply text itself, without another copy. The charset parameter keeps
    // the HTTP library from compressing replies: on loopback, compressing a large reply
    // costs far more than sending it.
    auto body = std::make_shared<const std::string>(std::move(text));
    res.set_content_provider(body->size(), "application/json; charset=utf-8",
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                               return sink.write(body->data() + offset,
                                                 std::min(length, body->size() - offset));
                             });
  }

  void handleEvents(const httplib::Request& req, httplib::Response& res) {
    if (!tokenOk(req, true)) return forbid(res);
    auto sub = std::make_shared<Subscriber>();
    {
      std::lock_guard lock(subsMu_);
      sub->queue = std::move(backlog_);
      backlog_.clear();
      subs_.insert(sub);
    }
    res.set_header("Cache-Control", "no-store");
    const int socket = utils::http_front::FrontServer::CurrentSocket();
    res.set_chunked_content_provider(
        "text/event-stream",
        [sub, socket](size_t, httplib::DataSink& sink) {
          // Until there is something to send, the page hangs up, or 15 s pass (a ping then
          // finds connections that died without a word).
          bool pending;
          {
            std::lock_guard lock(sub->mu);
            pending = !sub->queue.empty() || sub->closed;
          }
          if (!pending) {
            pollfd watched[2] = {{sub->wake, POLLIN, 0}, {socket, POLLRDHUP, 0}};
            int ready;
            do {
              ready = ::poll(watched, socket >= 0 ? 2 : 1, 15000);
            } while (ready < 0 && errno == EINTR);
            if (watched[1].revents & (POLLRDHUP | POLLHUP | POLLERR)) return false;
            std::uint64_t count;
            [[maybe_unused]] ssize_t n = ::read(sub->wake, &count, sizeof count);
          }
          std::unique_lock lock(sub->mu);
          if (sub->closed) {
            sink.done();
            return true;
          }
          std::string chunk;
          if (sub->queue.empty()) {
            chunk = ": ping\n\n";
          } else {
            while (!sub->queue.empty()) {
              chunk += "data: " + sub->queue.front() + "\n\n";
              sub->queue.pop_front();
            }
          }
          lock.unlock();
          return sink.write(chunk.data(), chunk.size());
        },
        [this, sub](bool) {
          std::lock_guard lock(subsMu_);
          subs_.erase(sub);
        });
  }

  void serveAsset(const httplib::Request& req, httplib::Response& res) {
    std::string path = req.path;
    if (path == "/" || path.empty()) path = "/index.html";
    // The page loaded from the serving line (or reloaded) has the token in its address.
    const AssetLookup& lookup = ownerAssets_ && tokenOk(req, true) ? ownerAssets_ : assets_;
    auto asset = lookup ? lookup(std::string_view(path).substr(1)) : std::nullopt;
    if (!asset) {
      res.status = 404;
      res.set_content("404 page not found", "text/plain");
      return;
    }
    res.set_header("X-Content-Type-Options", "nosniff");
    if (asset->mimeType.rfind("text/html", 0) == 0) {
      res.set_header("Content-Security-Policy", documentPolicy(asset->data));
      // A document load: its document-ready call runs the hook again.
      if (bridge_) bridge_->PageLoaded();
    }
    // Bundle files are sent as they are, straight from the executable: the HTTP library
    // would otherwise compress every text file for each request, and compressing the
    // code editor's 4 MB script took the better part of a minute on a busy machine.
    const std::string_view data = asset->data;
    res.set_content_provider(data.size(), std::string(asset->mimeType),
                             [data](size_t offset, size_t length, httplib::DataSink& sink) {
                               return sink.write(data.data() + offset,
                                                 std::min(length, data.size() - offset));
                             });
  }

  void closeSubscribers() {
    std::lock_guard lock(subsMu_);
    for (const auto& sub : subs_) {
      std::lock_guard subLock(sub->mu);
      sub->closed = true;
      sub->Wake();
    }
  }

  struct PendingDialog {
    bool answered = false;
    DialogResult result = std::string();
  };

  DialogResult askPage(const char* kind, const DialogOptions& o) {
    return ask("_dialog",
               Json{{"kind", kind},
                    {"title", o.title},
                    {"defaultDirectory", o.defaultDirectory},
                    {"defaultFilename", o.defaultFilename}},
               10min, std::string());  // unanswered: cancelled
  }

  static DialogResult unanswered() { return utils::Fail("the page did not answer"); }

  // Sends the page a request under a new id (the event's one argument, with "id" added)
  // and waits for its answer. A page that went away never answers: once the wait is over,
  // or when the shell stops, the request has the given outcome.
  DialogResult ask(const char* event, Json request, std::chrono::milliseconds wait,
                   DialogResult unanswered) {
    int id = nextDialog_.fetch_add(1) + 1;
    auto pending = std::make_shared<PendingDialog>();
    pending->result = std::move(unanswered);
    {
      std::lock_guard lock(dialogMu_);
      dialogs_[id] = pending;
    }
    request["id"] = id;
    Emit(event, Json::array({std::move(request)}));
    std::unique_lock lock(dialogMu_);
    dialogCv_.wait_for(lock, wait, [&] { return pending->answered; });
    dialogs_.erase(id);
    return pending->result;
  }

  void answerDialog(const Json& args) {
    if (!args.is_array() || args.empty() || !args[0].is_number_integer()) return;
    int id = args[0].get<int>();
    std::lock_guard lock(dialogMu_);
    auto it = dialogs_.find(id);
    // The first answer counts (every connected page is asked).
    if (it == dialogs_.end() || it->second->answered) return;
    it->second->answered = true;
    if (args.size() > 2 && args[2].is_string() && !args[2].get<std::string>().empty()) {
      it->second->result = utils::Fail(args[2].get<std::string>());
    } else if (args.size() > 1 && args[1].is_string()) {
      it->second->result = args[1].get<std::string>();
    }
    dialogCv_.notify_all();
  }

  void cancelDialogs() {
    std::lock_guard lock(dialogMu_);
    for (auto& [id, pending] : dialogs_) pending->answered = true;
    dialogCv_.notify_all();
  }

  AssetLookup assets_;
  AssetLookup ownerAssets_;
  Environment env_;
  std::string token_;
  Announce announce_;
  int port_ = 0;
  int boundPort_ = 0;
  Hooks hooks_;
  bridge::Port* bridge_ = nullptr;
  std::atomic<bool> quitting_{false};
  std::shared_ptr<CallWaits> calls_ = std::make_shared<CallWaits>();
  utils::http_front::FrontServer server_{serverLimits()};

  std::mutex subsMu_;
  std::set<std::shared_ptr<Subscriber>> subs_;
  // Events emitted while no page listened, oldest first, for the next page that does.
  std::deque<std::string> backlog_;

  std::mutex dialogMu_;
  std::condition_variable dialogCv_;
  std::map<int, std::shared_ptr<PendingDialog>> dialogs_;
  std::atomic<int> nextDialog_{0};

  std::mutex logMu_;
};

}  // namespace

std::unique_ptr<Shell> NewBrowserShell(AssetLookup assets, AssetLookup ownerAssets, Environment env,
                                       std::string listen, Announce announce) {
  return std::make_unique<BrowserShell>(std::move(assets), std::move(ownerAssets), std::move(env),
                                        std::move(listen), std::move(announce));
}

}  // namespace quorvane::shell
