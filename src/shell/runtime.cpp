// The runtime operations that page scripts reach through the bridge: window control,
// clipboard, system browser, environment and the shell's debug log.
#include <utility>

#include "shell/shell.h"
#include "utils/runtimes/runtimes.h"

#ifndef QUORVANE_BUILD_TYPE
// Used only when the build defines no type of its own; a definition has to be a quoted string
// literal.
#define QUORVANE_BUILD_TYPE "production"
#endif

namespace quorvane::shell {

Environment BuildEnvironment() {
  return Environment{QUORVANE_BUILD_TYPE, utils::runtimes::Platform(), utils::runtimes::Arch()};
}

void to_json(bridge::Json& j, const Environment& env) {
  j = bridge::Json{{"buildType", env.buildType}, {"platform", env.platform}, {"arch", env.arch}};
}

// Reads the same three keys that to_json writes, so renaming a key means changing both functions.
void from_json(const bridge::Json& j, Environment& env) {
  env.buildType = j.at("buildType").get<std::string>();
  env.platform = j.at("platform").get<std::string>();
  env.arch = j.at("arch").get<std::string>();
}

// The strings are the names pages call by and are independent of the C++ names: OpenURL reaches
// Shell::OpenUrl. Renaming a method here leaves the pages unaffected, while changing a string does
// not.
void BindRuntime(bridge::Registry& registry, Shell& shell) {
  registry.Bind("runtime", "Window", "SetAlwaysOnTop", &Shell::SetAlwaysOnTop, shell);
  registry.Bind("runtime", "Window", "Minimise", &Shell::Minimise, shell);
  registry.Bind("runtime", "Window", "ToggleMaximise", &Shell::ToggleMaximise, shell);
  registry.Bind("runtime", "Window", "Show", &Shell::Show, shell);
  registry.Bind("runtime", "Window", "StartDrag", &Shell::StartDrag, shell);
  registry.Bind("runtime", "Browser", "OpenURL", &Shell::OpenUrl, shell);
  registry.Bind("runtime", "Clipboard", "GetText", &Shell::ClipboardGetText, shell);
  registry.Bind("runtime", "Clipboard", "SetText", &Shell::ClipboardSetText, shell);
  // Env is the one const method bound here, so the shell is passed as const to match.
  registry.Bind("runtime", "Environment", "Get", &Shell::Env, std::as_const(shell));
  // LogDebug is declared in DebugLog, so the object is passed as that base; the virtual call still
  // reaches the shell's override.
  registry.Bind("runtime", "Log", "Debug", &DebugLog::LogDebug, static_cast<DebugLog&>(shell));
}

}  // namespace quorvane::shell
