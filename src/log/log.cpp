#include "log/log.h"

namespace quorvane::log {

Logger& Global() {
  // Skip 3: the package-level functions add one frame over a logger's own methods.
  static Logger* const global = new Logger("-", Level::kInfo, 3, DefaultFileWriter());
  return *global;
}

namespace {
// Creates the global logger during program initialisation.
[[maybe_unused]] Logger& global_at_start = Global();
}  // namespace

}  // namespace quorvane::log
