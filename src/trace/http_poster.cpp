// The analytics client's transport: one POST per batch through the shared HTTP client.
#include <memory>

#include "trace/trace.h"
#include "utils/http/client.h"

namespace quorvane::trace {
namespace {

class HttpPoster : public Poster {
 public:
  void Post(const std::string& url, const std::string& contentType, const std::string& body,
            const std::atomic<bool>& cancel) override {
    utils::http::Request request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", contentType}, {"Accept", "text/plain"}};
    request.body = body;
    request.cancel = &cancel;
    // The answer is not looked at; a service that stalls only holds up later batches,
    // so give up on it well before the queue could fill.
    request.limits.connectTimeoutSeconds = 10;
    request.limits.lowSpeedSeconds = 20;
    request.limits.maxRedirects = 3;
    (void)utils::http::Perform(request);
  }
};

}  // namespace

std::unique_ptr<Client> NewHttpClient(const std::string& baseUrl) {
  ClientOptions options;
  options.baseUrl = baseUrl;
  return std::make_unique<Client>(options, std::make_unique<HttpPoster>());
}

}  // namespace quorvane::trace
