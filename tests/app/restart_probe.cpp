// Restarts itself once through RestartSelf, then writes what the successor received.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/app.h"

int main(int argc, char** argv) {
  const char* out = std::getenv("PROBE_OUT");
  if (!out) return 3;
  if (!std::getenv("PROBE_RESTARTED")) {
    ::setenv("PROBE_RESTARTED", "1", 1);
    std::string error = quorvane::app::RestartSelf();
    std::cerr << "RestartSelf returned: " << error << std::endl;
    return 4;  // only reached when the successor could not start
  }
  std::ofstream file(out);
  file << "pid " << ::getpid() << "\n";
  for (int i = 1; i < argc; ++i) file << "arg " << argv[i] << "\n";
  file << "env " << std::getenv("PROBE_MARK") << "\n";
  std::cout << "successor stdout" << std::endl;
  return 0;
}
