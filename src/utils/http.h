#pragma once
// The Http bound service: fetches a URL as text for the pages (the changelog of the
// update page) and the back end (the update check).
#include <atomic>
#include <string>

#include "bridge/registry.h"
#include "utils/http/client.h"

namespace quorvane::utils {

class Http {
 public:
  explicit Http(http::Limits limits = {}) : limits_(limits) {}

  // The body of a 200 answer, unchanged. Any failure, another status or an empty body
  // gives "" (failures and other statuses also print one line on standard output).
  std::string Get(const std::string& url) const;

  // Ends every fetch in flight, and refuses those that follow, so that quitting does not
  // wait for a slow server.
  void CancelAll() { cancelled_ = true; }

 private:
  http::Limits limits_;
  std::atomic<bool> cancelled_{false};
};

void Bind(bridge::Registry& registry, Http& service);

}  // namespace quorvane::utils
