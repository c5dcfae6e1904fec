#pragma once
// The standard output of a shell command, for tests that compare with a reference tool.
#include <cstdio>
#include <string>

namespace quorvane::testing {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

}  // namespace quorvane::testing
