#include "utils/http/client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace quorvane::utils::http {
namespace {

struct Transfer {
  const Request* request = nullptr;
  CURL* curl = nullptr;
  Response* response = nullptr;
  bool announced = false;
  bool stoppedByCaller = false;  // onResponse declined the body
  bool cancelled = false;

  bool cancelRequested() const {
    return request->cancel && request->cancel->load(std::memory_order_relaxed);
  }

  // Tells the caller about the final answer, once; false when it declines the body.
  bool announce() {
    if (announced) return !stoppedByCaller;
    announced = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response->status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (request->onResponse && !request->onResponse(response->status, length)) stoppedByCaller = true;
    return !stoppedByCaller;
  }
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->cancelRequested()) {
    t->cancelled = true;
    return 0;
  }
  if (!t->announce()) return 0;
  if (t->request->onData) {
    return t->request->onData(std::string_view(data, n)) ? n : 0;
  }
  t->response->body.append(data, n);
  return n;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancelRequested()) {
    t->cancelled = true;
    return 1;
  }
  if (t->request->onProgress &&
      !t->request->onProgress(static_cast<std::uint64_t>(dlNow), static_cast<std::uint64_t>(dlTotal))) {
    t->cancelled = true;
    return 1;
  }
  return 0;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

void Initialise() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Response Perform(const Request& request) {
  Initialise();
  Response response;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    response.error = "cannot create an HTTP transfer";
    return response;
  }
  CURL* c = curl.get();
  Transfer transfer;
  transfer.request = &request;
  transfer.curl = c;
  transfer.response = &response;
  char errorText[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  // Signals must not be used for time-outs in a program with many threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, request.limits.maxRedirects);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.limits.connectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, request.limits.lowSpeedBytes);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, request.limits.lowSpeedSeconds);
  // Compressed answers are accepted and unpacked; the caller sees the content.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "quorvane");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    // Appending returns the list's head, which stays the same after the first line.
    curl_slist* head = curl_slist_append(headers.get(), line.c_str());
    if (!head) {
      response.error = "out of memory";
      return response;
    }
    if (!headers) headers.reset(head);
  }
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  if (request.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    response.error = "unsupported method " + request.method;
    return response;
  }

  const CURLcode code = curl_easy_perform(c);
  char* effective = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
    response.effectiveUrl = effective;
  }
  if (transfer.cancelled) {
    response.cancelled = true;
    response.error = "canceled";
    if (response.status == 0) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
  }
  if (code == CURLE_WRITE_ERROR && transfer.stoppedByCaller) return response;
  if (code != CURLE_OK) {
    response.error = errorText[0] ? std::string(errorText) : curl_easy_strerror(code);
    // A status seen before the failure is kept: the head arrived, the body did not.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
  }
  transfer.announce();  // an answer without body still reaches onResponse
  return response;
}

Response Get(const std::string& url, const Limits& limits) {
  Request request;
  request.url = url;
  request.limits = limits;
  return Perform(request);
}

}  // namespace quorvane::utils::http
