#pragma once
// The command line's parts held in the executable: the script engine module and the
// script pack (see cli.h).
#include "cli/cli.h"

namespace quorvane::cli {

// The engine and the scripts; the executable adds the program module it holds.
Embedded EmbeddedParts();

}  // namespace quorvane::cli
