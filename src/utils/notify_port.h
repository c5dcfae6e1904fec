#pragma once
// The loopback port where a running instance takes page requests from launchers: the
// notify server listens on it, and the launcher modes test it and send to it.
#include <cstdlib>

namespace quorvane::utils {

inline constexpr int kNotifyPort = 39878;

// kNotifyPort, unless QUORVANE_NOTIFY_PORT names another (so that two profiles, or tests,
// can run side by side without reaching each other).
inline int NotifyPort() {
  const char* value = std::getenv("QUORVANE_NOTIFY_PORT");
  if (!value || !*value) return kNotifyPort;
  char* end = nullptr;
  const long port = std::strtol(value, &end, 10);
  return (*end == '\0' && port > 0 && port < 65536) ? static_cast<int>(port) : kNotifyPort;
}

}  // namespace quorvane::utils
