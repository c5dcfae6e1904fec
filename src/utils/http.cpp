#include "utils/http.h"

#include <cstdio>
#include <iostream>

namespace quorvane::utils {
namespace {

// One write per line, so lines of simultaneous calls do not interleave.
void printLine(const std::string& line) {
  std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

std::string Http::Get(const std::string& url) const {
  http::Request request;
  request.url = url;
  request.limits = limits_;
  request.cancel = &cancelled_;
  // The body of an answer other than 200 is never read.
  request.onResponse = [](long status, std::int64_t) { return status == 200; };
  http::Response response = http::Perform(request);
  if (response.ok() && response.status != 200) {
    printLine("http get error: " + url + " " + std::to_string(response.status));
    return "";
  }
  if (!response.ok()) {
    printLine(std::string(response.status == 200 ? "http read body error: " : "http get error: ") +
              response.error);
    return "";
  }
  return std::move(response.body);
}

void Bind(bridge::Registry& registry, Http& service) {
  registry.Bind("utils", "Http", "Get", &Http::Get, service);
}

}  // namespace quorvane::utils
