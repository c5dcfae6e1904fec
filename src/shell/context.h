#pragma once
// The running shell, kept process-wide once the start-up hook has run so that the
// notify server, dialogs and analytics can reach the window. Written once, read after.
#include "shell/shell.h"

namespace quorvane::shell {

void SetContext(Shell* shell);
// The running shell, or nullptr before the start-up hook ran (and in headless mode).
Shell* Context();

}  // namespace quorvane::shell
