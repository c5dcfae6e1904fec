/*
 * Turns the linked-in engine and script bytes into views without copying them, sizing each as its
 * end symbol minus its start.
 */
#include "cli/embedded.h"

#include <cstddef>

extern "C" {
// Declared as arrays, not pointers: the name must give the symbol's own address, not a pointer
// value read from the bytes there.
extern const char qv_cli_engine[];
extern const char qv_cli_engine_end[];
extern const char qv_cli_scripts[];
extern const char qv_cli_scripts_end[];
}

namespace quorvane::cli {

Embedded EmbeddedParts() {
  return Embedded{
      std::string_view(qv_cli_engine, static_cast<std::size_t>(qv_cli_engine_end - qv_cli_engine)),
      std::string_view(qv_cli_scripts,
                       static_cast<std::size_t>(qv_cli_scripts_end - qv_cli_scripts)),
      {}};
}

}  // namespace quorvane::cli
