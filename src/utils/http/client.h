#pragma once
// A small HTTP client on libsoup, shared by the back end (the Http service, the update
// check and download, analytics).
//
// Usage: fill a Request and call Perform() on any thread; every call uses its own
// connection state, so calls never wait for each other. Without onData the body is
// collected into Response::body; with onData each chunk is handed over as it arrives
// (a download streams straight to a file), after onResponse has seen the final status
// and announced length (redirects are followed first). Return false from onResponse,
// onData or onProgress to stop the transfer: from onResponse it is a clean stop (the
// body is skipped, status is kept), from onData an error, from onProgress or through
// the cancel flag a cancellation (Response::cancelled). A connect timeout and a
// low-speed limit end a stalled transfer, but there is no overall limit while data
// flows. Proxies come from the environment (http_proxy, https_proxy, no_proxy); TLS
// peers are verified; only http and https are spoken, also after a redirect. POST sends
// Request::body with the given headers. Perform() never throws.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane::utils::http {

struct Limits {
  long connectTimeoutSeconds = 30;
  // The transfer ends when fewer than lowSpeedBytes per second arrive for
  // lowSpeedSeconds in a row (waiting for the answer included).
  long lowSpeedBytes = 1;
  long lowSpeedSeconds = 60;
  long maxRedirects = 10;
};

struct Request {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent with POST

  // Final status and announced body length (-1 when unknown), once, before the body.
  std::function<bool(long status, std::int64_t contentLength)> onResponse;
  // Each chunk of the body as it arrives.
  std::function<bool(std::string_view chunk)> onData;
  // Bytes received so far and the announced total (0 when unknown); called often.
  std::function<bool(std::uint64_t received, std::uint64_t total)> onProgress;
  // Set from any thread to cancel; checked on every chunk and at least once a second.
  const std::atomic<bool>* cancel = nullptr;
  // When set, every address the transfer goes to, the first and each redirect's, must
  // pass; the transfer stops before it connects to one that does not
  // (Response::refusedAddress).
  std::function<bool(const std::string& url)> allowAddress;
  // When not zero, a body announced or found to be longer ends the transfer with an error
  // (Response::tooLarge) once that many bytes have been received, before more are read.
  std::uint64_t maxBodyBytes = 0;

  Limits limits;
};

struct Response {
  long status = 0;             // last status received; 0 when no answer arrived
  std::string body;            // the whole body when the request had no onData
  std::string error;           // empty when the transfer completed (whatever the status)
  bool cancelled = false;      // stopped by onProgress or the cancel flag
  std::string effectiveUrl;    // the address after redirects
  std::string refusedAddress;  // the address that allowAddress refused
  bool tooLarge = false;       // the body was longer than maxBodyBytes

  bool ok() const { return error.empty(); }
};

Response Perform(const Request& request);

// GET of url, collecting the body.
Response Get(const std::string& url, const Limits& limits = {});

}  // namespace quorvane::utils::http
