#pragma once
// The command line's parts held in the executable: the script engine module and the
// script pack (see cli.h).
#include "cli/cli.h"

namespace quorvane::cli {

Embedded EmbeddedParts();

}  // namespace quorvane::cli
