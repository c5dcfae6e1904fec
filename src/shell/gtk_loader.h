#pragma once
// Loads the GTK window shell, which is compiled into the executable as a module and
// opened only when a window is needed.
#include <memory>
#include <string>

#include "shell/assets.h"
#include "shell/shell.h"

namespace quorvane::shell {

// The GTK shell, or nullptr with error set when it cannot be loaded (for example when
// the toolkit's libraries are missing).
std::unique_ptr<Shell> LoadGtkShell(const AssetLookup& assets, const Environment& env,
                                    std::string* error);

}  // namespace quorvane::shell
