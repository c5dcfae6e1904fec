#include "utils/http/client.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace quorvane::utils::http {
namespace {

constexpr int kTickMs = 100;  // how often the cancel flag and the time limits are checked
constexpr gsize kReadSize = 64 * 1024;

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

std::string envValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// A proxy address as curl takes it: without a scheme it is an HTTP proxy.
std::string proxyUri(std::string value) {
  if (!value.empty() && value.find("://") == std::string::npos) value = "http://" + value;
  return value;
}

// Proxies from the environment, as curl reads them: http_proxy (only in lower case, so
// that a CGI-set HTTP_PROXY header cannot steer requests), https_proxy or HTTPS_PROXY,
// all_proxy or ALL_PROXY for the rest, and no_proxy or NO_PROXY listing hosts (with
// their subdomains) reached directly; "*" there turns proxies off. Null when no proxy is
// named: the session then connects directly, without loading the system's proxy modules.
GProxyResolver* proxyFromEnvironment() {
  auto first = [](const char* a, const char* b) {
    std::string v = envValue(a);
    return v.empty() ? envValue(b) : v;
  };
  const std::string httpProxy = proxyUri(envValue("http_proxy"));
  const std::string httpsProxy = proxyUri(first("https_proxy", "HTTPS_PROXY"));
  const std::string all = proxyUri(first("all_proxy", "ALL_PROXY"));
  if (httpProxy.empty() && httpsProxy.empty() && all.empty()) return nullptr;
  const std::string noProxy = first("no_proxy", "NO_PROXY");
  GStrvBuilder* ignore = g_strv_builder_new();
  char** hosts = g_strsplit(noProxy.c_str(), ",", -1);
  bool direct = false;
  for (char** h = hosts; *h; ++h) {
    const char* host = g_strstrip(*h);
    if (std::string_view(host) == "*") {
      direct = true;
      break;
    }
    if (*host == '.') ++host;
    if (!*host) continue;
    g_strv_builder_add(ignore, host);
    if (std::string_view(host).find_first_not_of("0123456789.:[]/") != std::string_view::npos) {
      g_strv_builder_add(ignore, ("*." + std::string(host)).c_str());
    }
  }
  g_strfreev(hosts);
  char** ignoreList = g_strv_builder_end(ignore);
  g_strv_builder_unref(ignore);
  if (direct) {
    g_strfreev(ignoreList);
    return nullptr;
  }
  GProxyResolver* resolver =
      g_simple_proxy_resolver_new(all.empty() ? nullptr : all.c_str(), ignoreList);
  g_strfreev(ignoreList);
  auto* simple = G_SIMPLE_PROXY_RESOLVER(resolver);
  if (!httpProxy.empty()) g_simple_proxy_resolver_set_uri_proxy(simple, "http", httpProxy.c_str());
  if (!httpsProxy.empty())
    g_simple_proxy_resolver_set_uri_proxy(simple, "https", httpsProxy.c_str());
  return resolver;
}

// One transfer, driven on a main context of its own on the calling thread.
struct Transfer {
  const Request* request = nullptr;
  Response* response = nullptr;
  GCancellable* cancellable = nullptr;
  SoupMessage* message = nullptr;
  GInputStream* body = nullptr;

  bool done = false;
  bool connected = false;
  bool announced = false;
  bool stoppedByCaller = false;  // onResponse declined the body
  std::string failure;           // why the transfer was stopped from here
  int redirects = 0;
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  gint64 startedUs = 0;
  // The low-speed rule: seconds in a row with fewer bytes than the limit.
  gint64 secondStartedUs = 0;
  std::uint64_t receivedAtSecond = 0;
  long slowSeconds = 0;

  bool cancelRequested() const {
    return request->cancel && request->cancel->load(std::memory_order_relaxed);
  }

  void stop(std::string why, bool asCancel = false) {
    if (failure.empty() && !response->cancelled) {
      if (asCancel) {
        response->cancelled = true;
      } else {
        failure = std::move(why);
      }
    }
    g_cancellable_cancel(cancellable);
  }

  void finish() { done = true; }

  // From here on the low-speed limit applies instead of the connect time-out.
  void markConnected() {
    if (connected) return;
    connected = true;
    secondStartedUs = g_get_monotonic_time();
    receivedAtSecond = received;
  }

  // Tells the caller about the final answer, once; false when it declines the body.
  bool announce() {
    if (announced) return !stoppedByCaller;
    announced = true;
    response->status = soup_message_get_status(message);
    SoupMessageHeaders* headers = soup_message_get_response_headers(message);
    std::int64_t length = -1;
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
      length = soup_message_headers_get_content_length(headers);
      total = static_cast<std::uint64_t>(length);
    }
    if (request->onResponse && !request->onResponse(response->status, length))
      stoppedByCaller = true;
    if (!stoppedByCaller && length > 0 && overLimit(static_cast<std::uint64_t>(length))) {
      refuseBody();
      return false;
    }
    return !stoppedByCaller;
  }

  bool overLimit(std::uint64_t bytes) const {
    return request->maxBodyBytes != 0 && bytes > request->maxBodyBytes;
  }

  void refuseBody() {
    response->tooLarge = true;
    stop("answer larger than " + std::to_string(request->maxBodyBytes) + " bytes");
  }

  // False (and the transfer stopped) when the address may not be fetched.
  bool allowed(const std::string& url) {
    if (!request->allowAddress || request->allowAddress(url)) return true;
    response->refusedAddress = url;
    stop("refused address " + url);
    return false;
  }

  bool reportProgress() {
    if (request->onProgress && !request->onProgress(received, total)) {
      stop("", true);
      return false;
    }
    return true;
  }

  // Every tick: the cancel flag, the connect time-out and the low-speed limit.
  void tick() {
    if (cancelRequested()) {
      stop("", true);
      return;
    }
    const gint64 now = g_get_monotonic_time();
    const Limits& limits = request->limits;
    if (!connected) {
      if (now - startedUs >= limits.connectTimeoutSeconds * G_USEC_PER_SEC) {
        stop("Connection timed out after " + std::to_string(limits.connectTimeoutSeconds) +
             " seconds");
      }
      return;
    }
    if (now - secondStartedUs < G_USEC_PER_SEC) return;
    const std::uint64_t inSecond = received - receivedAtSecond;
    slowSeconds = inSecond < static_cast<std::uint64_t>(limits.lowSpeedBytes) ? slowSeconds + 1 : 0;
    secondStartedUs = now;
    receivedAtSecond = received;
    if (slowSeconds >= limits.lowSpeedSeconds) {
      stop("Operation too slow: less than " + std::to_string(limits.lowSpeedBytes) +
           " bytes/sec received for " + std::to_string(limits.lowSpeedSeconds) + " seconds");
      return;
    }
    reportProgress();
  }

  void readNext() {
    g_input_stream_read_bytes_async(body, kReadSize, G_PRIORITY_DEFAULT, cancellable, onRead, this);
  }

  // Records the error of a step unless the transfer was already stopped from here.
  void fail(GError* error) {
    if (failure.empty() && !response->cancelled) {
      if (cancelRequested()) {
        response->cancelled = true;
      } else {
        failure = error ? error->message : "transfer failed";
      }
    }
    if (error) g_error_free(error);
    finish();
  }

  static void onSent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* t = static_cast<Transfer*>(data);
    GError* error = nullptr;
    GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (!stream) {
      t->fail(error);
      return;
    }
    t->body = stream;
    t->markConnected();
    if (!t->announce()) {
      t->finish();  // a clean stop (or a refused body): the body is never read
      return;
    }
    t->readNext();
  }

  static void onRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto* t = static_cast<Transfer*>(data);
    GError* error = nullptr;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (!bytes) {
      t->fail(error);
      return;
    }
    gsize size = 0;
    const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (size == 0) {
      g_bytes_unref(bytes);
      t->finish();
      return;
    }
    t->received += size;
    bool go = true;
    if (t->overLimit(t->received)) {
      t->refuseBody();
      go = false;
    } else if (t->cancelRequested()) {
      t->stop("", true);
      go = false;
    } else if (t->request->onData) {
      if (!t->request->onData(std::string_view(chunk, size))) {
        t->stop("Failure writing output to destination");
        go = false;
      }
    } else {
      t->response->body.append(chunk, size);
    }
    g_bytes_unref(bytes);
    if (go && t->reportProgress()) {
      t->readNext();
    } else {
      t->finish();
    }
  }

  // Emitted before the message goes out again, to the redirect's address.
  static void onRestarted(SoupMessage* message, gpointer data) {
    auto* t = static_cast<Transfer*>(data);
    if (++t->redirects > t->request->limits.maxRedirects) {
      t->stop("Maximum (" + std::to_string(t->request->limits.maxRedirects) +
              ") redirects followed");
      return;
    }
    if (GUri* uri = soup_message_get_uri(message)) {
      char* text = g_uri_to_string(uri);
      const std::string url = text ? text : "";
      g_free(text);
      t->allowed(url);
    }
  }

  static void onNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream*, gpointer data) {
    if (event == G_SOCKET_CLIENT_COMPLETE) static_cast<Transfer*>(data)->markConnected();
  }

  static gboolean onTick(gpointer data) {
    static_cast<Transfer*>(data)->tick();
    return G_SOURCE_CONTINUE;
  }
};

}  // namespace

Response Perform(const Request& request) {
  Response response;
  if (request.method != "GET" && request.method != "POST") {
    response.error = "unsupported method " + request.method;
    return response;
  }
  // Only http and https are spoken (libsoup follows no redirect to another scheme).
  GUri* uri =
      g_uri_parse(request.url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
  const char* scheme = uri ? g_uri_get_scheme(uri) : nullptr;
  const char* host = uri ? g_uri_get_host(uri) : nullptr;
  if (!scheme ||
      (g_ascii_strcasecmp(scheme, "http") != 0 && g_ascii_strcasecmp(scheme, "https") != 0) ||
      !host || !*host) {
    if (uri) g_uri_unref(uri);
    response.error = "URL rejected: not an http or https address: " + request.url;
    return response;
  }
  Ref<SoupMessage> message(soup_message_new_from_uri(request.method.c_str(), uri));
  g_uri_unref(uri);
  if (!message.get()) {
    response.error = "URL rejected: " + request.url;
    return response;
  }

  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  {
    Ref<GProxyResolver> proxies(proxyFromEnvironment());
    // Without a time-out of its own: the ticks below apply the connect and low-speed limits.
    Ref<SoupSession> session(
        soup_session_new_with_options("user-agent", "quorvane", "proxy-resolver", proxies.get(),
                                      "timeout", 0u, "idle-timeout", 0u, nullptr));
    // Compressed answers are accepted and unpacked; the caller sees the content.
    if (!soup_session_has_feature(session.get(), SOUP_TYPE_CONTENT_DECODER)) {
      soup_session_add_feature_by_type(session.get(), SOUP_TYPE_CONTENT_DECODER);
    }
    Ref<GCancellable> cancellable(g_cancellable_new());

    SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
    std::string contentType;
    for (const auto& [name, value] : request.headers) {
      if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
        contentType = value;
      } else {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
      }
    }
    if (request.method == "POST") {
      GBytes* bytes = g_bytes_new(request.body.data(), request.body.size());
      soup_message_set_request_body_from_bytes(
          message.get(), contentType.empty() ? nullptr : contentType.c_str(), bytes);
      g_bytes_unref(bytes);
    } else if (!contentType.empty()) {
      soup_message_headers_replace(headers, "Content-Type", contentType.c_str());
    }

    Transfer t;
    t.request = &request;
    t.response = &response;
    t.cancellable = cancellable.get();
    t.message = message.get();
    t.startedUs = g_get_monotonic_time();
    g_signal_connect(message.get(), "restarted", G_CALLBACK(Transfer::onRestarted), &t);
    g_signal_connect(message.get(), "network-event", G_CALLBACK(Transfer::onNetworkEvent), &t);

    GSource* ticks = g_timeout_source_new(kTickMs);
    g_source_set_callback(ticks, Transfer::onTick, &t, nullptr);
    g_source_attach(ticks, context);

    if (t.cancelRequested()) {
      response.cancelled = true;
      t.finish();
    } else if (!t.allowed(request.url)) {
      t.finish();
    } else {
      soup_session_send_async(session.get(), message.get(), G_PRIORITY_DEFAULT, cancellable.get(),
                              Transfer::onSent, &t);
    }
    while (!t.done) g_main_context_iteration(context, TRUE);

    g_source_destroy(ticks);
    g_source_unref(ticks);
    if (t.body) {
      // Closing a body that was not read to its end would read the rest first; with the
      // cancelled cancellable it only lets go of the connection.
      g_cancellable_cancel(cancellable.get());
      g_input_stream_close(t.body, cancellable.get(), nullptr);
      g_object_unref(t.body);
    }
    g_signal_handlers_disconnect_by_data(message.get(), &t);
    if (GUri* uri = soup_message_get_uri(message.get())) {
      char* text = g_uri_to_string(uri);
      response.effectiveUrl = text;
      g_free(text);
    }
    if (response.status == 0) response.status = soup_message_get_status(message.get());
    if (response.cancelled) {
      response.error = "canceled";
    } else if (!t.failure.empty()) {
      response.error = t.failure;
    } else if (!t.stoppedByCaller) {
      t.announce();  // an answer without body still reaches onResponse
    }
    soup_session_abort(session.get());
  }
  // Whatever the session left queued on this context goes with it.
  while (g_main_context_pending(context)) g_main_context_iteration(context, FALSE);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return response;
}

Response Get(const std::string& url, const Limits& limits) {
  Request request;
  request.url = url;
  request.limits = limits;
  return Perform(request);
}

}  // namespace quorvane::utils::http
